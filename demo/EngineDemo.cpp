// Runs the update engine's whole road once, printing each step: find a keyboard, report its
// version, switch it into update mode, write the built-in image, check the version afterwards.
// With QOR_USB_BACKEND=sim (what scripts/run sets) it runs against the simulated keyboard.
#include "hardware/VessaUpdaterUpgradeLogic.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* resultText(std::int32_t result)
{
    switch (result) {
    case 1: return "image written";
    case -1: return "update not possible";
    case -2: return "download failed";
    default: return "running";
    }
}

bool report(Qor::VessaUpdaterUpgradeLogic& logic, const char* when)
{
    if (!logic.connectInNormalMode()) {
        std::printf("%s: no keyboard found\n", when);
        return false;
    }
    Qor::HDK2::USBDeviceInfo info;
    std::string installed, builtIn;
    bool offered = false;
    logic.getDeviceInfo(info, installed, builtIn, offered);
    std::printf("%s: %s %04x:%04x, serial number \"%s\", installed %s, built in %s, update %s\n", when,
                info.product.c_str(), info.vendorId, info.productId, info.serialNumber.c_str(), installed.c_str(),
                builtIn.c_str(), offered ? "offered" : "not needed");
    return true;
}

} // namespace

int main()
{
    const char* backend = std::getenv("QOR_USB_BACKEND");
    std::printf("Vessa update engine, USB backend: %s\n", backend != nullptr ? backend : "libusb");

    Qor::UpdateResult result{0};
    {
        Qor::VessaUpdaterUpgradeLogic logic;
        std::printf("1. Searching for a keyboard of the series\n");
        if (!report(logic, "   found"))
            return 1;

        std::printf("2. Switching it into update mode\n");
        if (!logic.resetIntoUpdateMode()) {
            std::printf("   not in update mode; retrying once\n");
            if (!logic.connectInUpdateMode()) {
                std::printf("   the keyboard did not enter update mode\n");
                return 1;
            }
        }
        std::printf("   in update mode\n");

        std::printf("3. Writing the built-in firmware\n");
        if (!logic.performUpdate(result)) {
            std::printf("   the update could not start (result %d)\n", result.load());
            return 1;
        }
        while (logic.isUpdateRunning())
            std::fflush(stdout);
        const std::int32_t code = result.load(std::memory_order_acquire);
        std::printf("   result %d (%s)\n", code, resultText(code));

        std::printf("4. Checking the keyboard\n");
        report(logic, "   found");
    }
    const std::int32_t code = result.load(std::memory_order_acquire);
    std::printf("Final result: %d (%s)\n", code, resultText(code));
    return code == 1 ? 0 : 1;
}
