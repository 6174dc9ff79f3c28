#include "pxl/StyleSheetManager.h"

#include "pxl/Lib.h"
#include "pxl/ManagerContainer.h"

namespace Qor::PXL {

StyleSheetManager* StyleSheetManager::get()
{
    ManagerContainer* container = Lib::getContainer();
    return container ? &container->getStyleSheetManager() : nullptr;
}

} // namespace Qor::PXL
