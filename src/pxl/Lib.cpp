/*
 * Starts and stops the library. init starts the region allocator and then creates the single
 * container, undoing the allocator if construction throws. deInit drops the container before
 * stopping the allocator.
 */
#include "pxl/Lib.h"

#include "gp/Assertion.h"
#include "gp/Region.h"
#include "pxl/ManagerContainer.h"

namespace Qor::PXL {

std::unique_ptr<ManagerContainer> Lib::s_pContainer;
bool Lib::s_bInitialized = false;
bool Lib::s_bSearchSkinDirectory = false;
bool Lib::s_bUseLegacyAlphaCompositing = false;
bool Lib::s_bUseFontHinting = false;

bool Lib::init()
{
    // Replacing a running container would leave widgets with its fonts and pictures dangling.
    if (s_bInitialized)
        GP::Assertion::DoFail("../sources/libs/qorlibs/pxl/Core/src/Init_PXL", 27, nullptr);

    GP::Region::init();
    try {
        s_pContainer = std::make_unique<ManagerContainer>();
    } catch (...) {
        GP::Region::deInit();
        return false;
    }
    // Set last, so a failed start leaves the library marked as stopped.
    s_bInitialized = true;
    return true;
}

void Lib::deInit()
{
    s_pContainer.reset();
    // Guarded so a deInit without a successful init, or a second deInit, does not stop the
    // allocator again.
    if (s_bInitialized)
        GP::Region::deInit();
    s_bInitialized = false;
}

} // namespace Qor::PXL
