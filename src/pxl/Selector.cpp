#include "pxl/Selector.h"

namespace Qor::PXL {

Selector::tParentSelector::tParentSelector(const std::string& type, const std::string& styleClass,
                                           const std::string& id, bool direct)
    : direct(direct)
{
    classPart.set(type, styleClass, id);
}

Selector::Selector(std::int32_t line, const std::string& sourceName) : Selector(line, qor::symbol(sourceName)) {}

Selector::Selector(std::int32_t line, const qor::symbol& sourceName) : m_sourceName(sourceName), m_line(line) {}

} // namespace Qor::PXL
