// The simulated keyboard's exit summary and slow download, after the real engine's roads.
#include "platform/iokit/sim/SimExitSummary.h"

#include "hardware/FirmwareTable.h"
#include "hardware/VessaUpdaterUpgradeLogic.h"
#include "platform/iokit/sim/SimEnvironment.h"
#include "support/EngineRoad.h"
#include "support/ScopedEnv.h"
#include "support/SimBusFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using namespace Qor;
using namespace platform::iokit;
using namespace std::chrono_literals;
using namespace testing_support;

class SimExitSummaryTest : public SimBusFixture {
protected:
    // Replaces the fixture's bus with a new one. emplace destroys the previous scope before it
    // installs the new backend, so each case starts from an empty bus.
    void useFreshBus()
    {
        m_bus = SimBus::create();
        m_busScope.emplace(m_bus);
    }

    /// The wizard's road: found, switched, updated, found again; false when the update did
    /// not start.
    bool update(UpdateResult& result)
    {
        VessaUpdaterUpgradeLogic logic;
        // The short circuit stops at the first failing step, so a keyboard that refuses update
        // mode never starts a download and its summary shows zero blocks.
        if (!logic.connectInNormalMode() || !logic.resetIntoUpdateMode() || !logic.performUpdate(result))
            return false;
        waitForWorker(logic);
        // The clock is moved one second forward before the keyboard is searched for again. The
        // result of that second search is ignored, because only the simulated keyboard's record is
        // checked.
        m_clock.advance(1000ms);
        logic.connectInNormalMode();
        return true;
    }

    std::optional<ScopedUsbBackend> m_busScope;
};

TEST_F(SimExitSummaryTest, TellsWhatTheKeyboardWentThrough)
{
    const FW::DeviceFW* row = FW::findDeviceFW(0x1740);
    // Blocks are 64 bytes with the last one rounded up: with the table's 37756 bytes, (37756 + 63)
    // / 64 = 590 blocks.
    const std::string all = std::to_string((row->size + 63) / 64);
    const std::string bytes = std::to_string(row->size);
    struct Case {
        const char* name;
        std::function<void(SimKeyboardSetup&)> change;
        std::string line;
    };
    // An error at block 100 still counts that block, giving 101 blocks of 64 bytes, or 6464 bytes.
    // Unplugging at block 100 stops at 100 blocks, or 6400 bytes, and leaves the keyboard away, so
    // no release is printed.
    const Case cases[] = {
        {"updated", [](SimKeyboardSetup&) {},
         "mode=normal blocks=" + all + " bytes=" + bytes +
             " image=complete manifested=yes back-in-normal-mode=yes release=0x0041"},
        {"block error", [](SimKeyboardSetup& s) { s.errorAtBlock = 100; },
         "mode=normal blocks=101 bytes=6464 image=partial manifested=no back-in-normal-mode=yes release=0x0040"},
        {"unplugged", [](SimKeyboardSetup& s) { s.unplugAtBlock = 100; },
         "mode=away blocks=100 bytes=6400 image=partial manifested=no back-in-normal-mode=no"},
        {"never back", [](SimKeyboardSetup& s) { s.dfuToApp.reset(); },
         "mode=away blocks=" + all + " bytes=" + bytes + " image=complete manifested=yes back-in-normal-mode=no"},
        {"self reset", [](SimKeyboardSetup& s) {
             s.dfuModeAttributes = 0x01;
             s.manifestation = eManifestation::SelfReset;
         },
         "mode=normal blocks=" + all + " bytes=" + bytes +
             " image=complete manifested=yes back-in-normal-mode=yes release=0x0041"},
        {"never switched", [](SimKeyboardSetup& s) { s.resetIntoDfuAccepted = false; },
         "mode=normal blocks=0 bytes=0 image=none manifested=no back-in-normal-mode=no release=0x0040"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useFreshBus();
        SimKeyboardSetup setup = keyboardExpectingBuiltIn();
        c.change(setup);
        m_bus->attach(setup);
        // The result starts at 42, so it cannot already hold the value that a later check expects.
        UpdateResult result{42};
        update(result);
        EXPECT_EQ(SimExitSummary::line(*m_bus), "qor-sim: " + c.line);
    }
}

TEST_F(SimExitSummaryTest, ASlowDownloadTakesItsTimeOnTheProcessClock)
{
    const ScopedEnv slow("QOR_SIM_BLOCK_MS", std::string("20"));
    // The keyboard is read from the environment while the 20 ms setting is in place. Its expected
    // image is set to the table's image for its product, so the download can succeed.
    SimKeyboardSetup setup = SimEnvironment::read().keyboard;
    const FW::DeviceFW* row = FW::findDeviceFW(setup.productId);
    setup.expectedImage.assign(row->image, row->image + row->size);
    const auto sim = m_bus->keyboardOf(m_bus->attach(setup));
    UpdateResult result{42};
    ASSERT_TRUE(update(result));
    EXPECT_EQ(result.load(std::memory_order_acquire), 1);
    EXPECT_EQ(sim->receivedImage(), setup.expectedImage);
    const auto sleeps = m_clock.sleeps();
    // Only 20 ms sleeps marked false are counted, and their number must equal the block count, one
    // wait per 64-byte block.
    const auto blockWaits = std::count(sleeps.begin(), sleeps.end(), platform::ManualClock::tSleep{20, false});
    EXPECT_EQ(blockWaits, std::ptrdiff_t((row->size + 63) / 64)) << "one busy wait per data block";
}

} // namespace
