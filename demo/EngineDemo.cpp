/*
 * Runs the keyboard update once through a single VessaUpdaterUpgradeLogic and prints each step to
 * m_out. report connects in normal mode and prints the device's identity and versions. run finds
 * the keyboard, switches it to update mode, starts the write, and waits for the shared result
 * value to settle. It then checks through isUpdated that the keyboard is back in mode 1 at the
 * built-in version. Only that check together with result 1 gives exit status 0.
 */
#include "EngineDemo.h"

#include "hardware/FirmwareTable.h"

#include <string>

namespace Qor {
namespace {

// Codes other than 1, -1 and -2 print as "running", including the initial 0.
const char* resultText(std::int32_t result)
{
    switch (result) {
    case 1: return "image written";
    case -1: return "update not possible";
    case -2: return "download failed";
    default: return "running";
    }
}

} // namespace

bool EngineDemo::report(VessaUpdaterUpgradeLogic& logic, const char* when)
{
    if (!logic.connectInNormalMode()) {
        std::fprintf(m_out, "%s: no keyboard found\n", when);
        return false;
    }
    HDK2::USBDeviceInfo info;
    std::string installed, builtIn;
    bool offered = false;
    logic.getDeviceInfo(info, installed, builtIn, offered);
    std::fprintf(m_out, "%s: %s %04x:%04x, serial number \"%s\", installed %s, built in %s, update %s\n", when,
                 info.product.c_str(), info.vendorId, info.productId, info.serialNumber.c_str(), installed.c_str(),
                 builtIn.c_str(), offered ? "offered" : "not needed");
    return true;
}

bool EngineDemo::isUpdated(VessaUpdaterUpgradeLogic& logic)
{
    if (!report(logic, "   found"))
        return false;
    // Found under either mode's product id: only normal mode counts as back.
    const HDK2::DFUDevice& device = logic.device();
    // Finding the keyboard is not enough. It must also report mode 1.
    if (device.getMode() != 1) {
        std::fprintf(m_out, "   the keyboard is not back in normal mode\n");
        return false;
    }
    if (device.getInfo().bcdDevice != FW::kBuiltInVersionBcd) {
        std::fprintf(m_out, "   the keyboard does not run the built-in version\n");
        return false;
    }
    return true;
}

int EngineDemo::run()
{
    UpdateResult result{0};
    bool updated = false;
    {
        VessaUpdaterUpgradeLogic logic;
        std::fprintf(m_out, "1. Searching for a keyboard of the series\n");
        if (!report(logic, "   found"))
            return 1;

        std::fprintf(m_out, "2. Switching it into update mode\n");
        // A failed reset gets exactly one more chance, through a plain connect in update mode.
        if (!logic.resetIntoUpdateMode()) {
            std::fprintf(m_out, "   not in update mode; retrying once\n");
            if (!logic.connectInUpdateMode()) {
                std::fprintf(m_out, "   the keyboard did not enter update mode\n");
                return 1;
            }
        }
        std::fprintf(m_out, "   in update mode\n");

        std::fprintf(m_out, "3. Writing the built-in firmware\n");
        if (!logic.performUpdate(result)) {
            std::fprintf(m_out, "   the update could not start (result %d)\n", result.load());
            return 1;
        }
        // Spins until the update reports it has stopped. Only then is the result read, with
        // acquire.
        while (logic.isUpdateRunning())
            std::fflush(m_out);
        const std::int32_t code = result.load(std::memory_order_acquire);
        std::fprintf(m_out, "   result %d (%s)\n", code, resultText(code));

        std::fprintf(m_out, "4. Checking the keyboard\n");
        updated = isUpdated(logic);
    }
    const std::int32_t code = result.load(std::memory_order_acquire);
    std::fprintf(m_out, "Final result: %d (%s)%s\n", code, resultText(code),
                 code == 1 && !updated ? ", but the keyboard is not updated" : "");
    // For example, code 1 with the keyboard still in update mode gives exit status 1.
    return code == 1 && updated ? 0 : 1;
}

} // namespace Qor
