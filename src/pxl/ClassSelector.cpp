#include "pxl/ClassSelector.h"

namespace Qor::PXL {

void ClassSelector::set(const std::string& type, const std::string& styleClass, const std::string& id)
{
    m_type = qor::symbol(type);
    m_class = qor::symbol(styleClass);
    m_id = qor::symbol(id);
}

} // namespace Qor::PXL
