#include "pxl/AttibuteSelector.h"

namespace Qor::PXL {

void AttibuteSelector::setAttribute(const qor::symbol& name, eRule op, const std::string& value)
{
    m_attributes[name][op] = value;
}

} // namespace Qor::PXL
