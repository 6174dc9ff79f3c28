#include "pxl/ClassSelector.h"

namespace Qor::PXL {

namespace {

// Most parts are not given: the empty symbol needs no trip through the intern table.
qor::symbol interned(const std::string& text) { return text.empty() ? qor::symbol() : qor::symbol(text); }

} // namespace

void ClassSelector::set(const std::string& type, const std::string& styleClass, const std::string& id)
{
    m_type = interned(type);
    m_class = interned(styleClass);
    m_id = interned(id);
}

} // namespace Qor::PXL
