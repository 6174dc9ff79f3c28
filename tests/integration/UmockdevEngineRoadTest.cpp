/*
 * Drives VessaUpdaterUpgradeLogic end to end through libusb against a simulated keyboard on the
 * fixture's umockdev test bed, once per variant of the simulation setup, and checks that the
 * libusb backend accepts placeholder firmware only while UMOCKDEV_DIR points at that test bed.
 * Each update case attaches a keyboard, connects in normal mode, resets into update mode, runs the
 * update on the logic's worker, advances the manual clock, reconnects, and finally detaches every
 * listed device so the next case starts on an empty bus.
 */
#include "UmockdevFixture.h"

#include "hardware/FirmwareTable.h"
#include "hardware/VessaUpdaterUpgradeLogic.h"
#include "platform/iokit/sim/SimKeyboard.h"

#include "support/EngineRoad.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using namespace Qor;
using namespace platform::iokit;
using namespace std::chrono_literals;
using namespace testing_support;

using UmockdevEngineRoad = UmockdevFixture;

// The whole road over libusb: found in normal mode, switched into DFU mode (the keyboard
// leaves the bus and comes back as another device), the image written and manifested, back in
// normal mode with the new version.
TEST_F(UmockdevEngineRoad, UpdateOverLibusb)
{
    struct Case {
        const char* name;
        std::function<void(SimKeyboardSetup&)> change;
        std::int32_t result;
        std::string versionAfter;  // "" when no keyboard is found afterwards
    };
    const Case cases[] = {
        {"tolerant", [](SimKeyboardSetup&) {}, 1, "0.4.1"},
        {"not tolerant",
         [](SimKeyboardSetup& s) {
             s.dfuModeAttributes = 0x01;
             s.manifestation = eManifestation::SelfReset;
         },
         1, "0.4.1"},
        {"transfer size 1024", [](SimKeyboardSetup& s) { s.dfuModeTransferSize = 1024; }, 1, "0.4.1"},
        {"error status", [](SimKeyboardSetup& s) { s.errorAtBlock = 10; }, -2, "0.4.0"},
        {"unplugged mid-download", [](SimKeyboardSetup& s) { s.unplugAtBlock = 100; }, -2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the setup that expects the built-in image and applies only its own
        // change, so variants never pile up.
        SimKeyboardSetup setup = keyboardExpectingBuiltIn();
        c.change(setup);
        const ServiceId service = m_pHost->attach(setup);
        const auto sim = m_pHost->bus()->keyboardOf(service);
        const std::string normalNode = m_pHost->devnode(service);

        VessaUpdaterUpgradeLogic logic;
        ASSERT_TRUE(logic.connectInNormalMode());
        EXPECT_EQ(logic.device().getInfo().serialNumber, "VS49-000123");
        EXPECT_EQ(installedVersion(logic), "0.4.0");
        ASSERT_TRUE(logic.resetIntoUpdateMode());
        EXPECT_EQ(logic.device().getMode(), 2);
        EXPECT_TRUE(sim->isInDfuMode());
        EXPECT_EQ(m_pHost->devnode(service), "");  // the normal-mode device is gone

        // Starts at 42, which no case expects, so a worker that never stores a result fails the
        // check below.
        UpdateResult result{42};
        ASSERT_TRUE(logic.performUpdate(result));
        waitForWorker(logic);
        EXPECT_EQ(result.load(std::memory_order_acquire), c.result);
        if (c.result == 1) {
            // The image is compared only on success, since the failing cases stop partway through
            // the download.
            EXPECT_EQ(sim->receivedImage(), setup.expectedImage);
        }

        m_clock.advance(1000ms);
        // Reconnecting succeeds exactly when the case names a version: after an error status the
        // keyboard is back on 0.4.0, after an unplug nothing is found.
        EXPECT_EQ(logic.connectInNormalMode(), !c.versionAfter.empty());
        if (!c.versionAfter.empty()) {
            EXPECT_EQ(installedVersion(logic), c.versionAfter);
            // The reconnected device sits at a different node from the first one, which left the
            // bus when it switched into DFU mode.
            EXPECT_NE(m_pHost->devnode(logic.device().getHandle().service), normalNode);
        }
        // Releases and detaches whatever the simulated bus still lists, so no keyboard carries
        // over into the next case.
        for (const ServiceId present : m_pHost->bus()->listServices(kUsbDeviceClass)) {
            m_pHost->bus()->release(present);
            m_pHost->detach(present);
        }
    }
}

TEST_F(UmockdevEngineRoad, PlaceholderImagesOnlyInsideTheTestBed)
{
    // The firmware table holds placeholder images here, so the backend must accept them while
    // UMOCKDEV_DIR names the fixture's test bed.
    ASSERT_TRUE(FW::s_bPlaceholderImages);
    EXPECT_TRUE(m_libusb->acceptsPlaceholderFirmware());
    // A stray setting: outside a test bed libusb reaches the machine's devices.
    const testing_support::TempDir scratch;
    boost::filesystem::create_directories(scratch.path() / "no-sys");
    boost::filesystem::create_directories(scratch.path() / "linked");
    boost::filesystem::create_directory_symlink("/sys", scratch.path() / "linked" / "sys");
    boost::filesystem::create_directories(scratch.path() / "inside");
    boost::filesystem::create_directory_symlink("/sys/kernel", scratch.path() / "inside" / "sys");
    // Each setting is refused: unset or empty, a folder that is missing or has no sys folder, the
    // machine's root, or a sys entry linked to or into the real /sys.
    const std::pair<const char*, std::optional<std::string>> refused[] = {
        {"unset", std::nullopt},
        {"empty", ""},
        {"no such folder", m_pHost->rootDir() + "/no-such-folder"},
        {"no sys folder", (scratch.path() / "no-sys").string()},
        {"the machine's root", "/"},
        {"sys linked to the machine's", (scratch.path() / "linked").string()},
        {"sys linked into the machine's sysfs", (scratch.path() / "inside").string()},
    };
    for (const auto& [name, value] : refused) {
        SCOPED_TRACE(name);
        const testing_support::ScopedEnv stray("UMOCKDEV_DIR", value);
        EXPECT_FALSE(m_libusb->acceptsPlaceholderFirmware());
    }
    // Acceptance returns once the last stray setting has gone out of scope.
    EXPECT_TRUE(m_libusb->acceptsPlaceholderFirmware());
}

} // namespace
