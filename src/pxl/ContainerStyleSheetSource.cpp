/*
 * Adapts the container to the style-sheet parser: names become container resources of the
 * style-sheet kind, and messages go to the style-sheet error log.
 */
#include "pxl/ContainerStyleSheetSource.h"

#include "pxl/ManagerContainer.h"
#include "pxl/StyleSheetErrorsLogSource.h"

namespace Qor::PXL {

StyleSheetSource::tSheet ContainerStyleSheetSource::openStyleSheet(const std::string& name)
{
    ManagerContainer::tResource sheet = m_container.openResource(GP::CharSequence<char>(name), eResourceStyleSheet, true);
    return {std::move(sheet.stream), sheet.identity};
}

void ContainerStyleSheetSource::logMessage(const std::string& text) { StyleSheetErrorsLogSource::log(text); }

} // namespace Qor::PXL
