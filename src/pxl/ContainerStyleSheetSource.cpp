#include "pxl/ContainerStyleSheetSource.h"

#include "pxl/ManagerContainer.h"
#include "pxl/StyleSheetErrorsLogSource.h"

namespace Qor::PXL {

std::shared_ptr<GP::Stream> ContainerStyleSheetSource::openStyleSheet(const std::string& name)
{
    return m_container.getResourceStream(GP::CharSequence<char>(name), eResourceStyleSheet, true);
}

void ContainerStyleSheetSource::logMessage(const std::string& text) { StyleSheetErrorsLogSource::log(text); }

} // namespace Qor::PXL
