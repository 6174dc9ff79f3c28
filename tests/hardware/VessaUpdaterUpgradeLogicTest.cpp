/*
 * Drives the updater logic end to end against simulated keyboards. Each run connects in normal
 * mode, reads version info, resets into update mode or retries connecting there, runs the update
 * on a worker thread, then checks the result and the keyboard afterwards. The fixture's clock is
 * advanced by hand and can hold the worker at a sleep, so timeouts and quits can be staged.
 * requestLetters condenses the bus's recorded transfers into a string so a case can pin the exact
 * request sequence. useFreshBus gives each case its own bus, so state and service ids never carry
 * over.
 */
#include "hardware/VessaUpdaterUpgradeLogic.h"

#include "hardware/FirmwareTable.h"
#include "support/EngineRoad.h"
#include "support/RequestLetters.h"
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

class VessaUpdaterUpgradeLogicTest : public SimBusFixture {
protected:
    void useFreshBus()
    {
        // emplace destroys the previous scope before installing the new bus, so only one backend
        // scope from this member is ever active.
        m_bus = SimBus::create();
        m_busScope.emplace(m_bus);
    }

    std::optional<ScopedUsbBackend> m_busScope;
};

TEST_F(VessaUpdaterUpgradeLogicTest, EngineRoads)
{
    struct Case {
        const char* name;
        std::function<void(SimKeyboardSetup&)> change;
        bool reset;                       // first try of the switch into update mode
        bool retry;                       // the wizard's retry, when the first try failed
        std::optional<std::int32_t> result;  // none: no update started
        std::string versionAfter;         // "" when no keyboard is found afterwards
        std::optional<std::string> requests = std::nullopt;  // the DFU requests (see requestLetters)
    };
    const std::string tolerantRoad = "(DS)x590ETSTTSTSO";
    const Case cases[] = {
        {"tolerant", [](SimKeyboardSetup&) {}, true, true, 1, "0.4.1", "I" + tolerantRoad},
        {"not tolerant", [](SimKeyboardSetup& s) {
             s.dfuModeAttributes = 0x01;
             s.manifestation = eManifestation::SelfReset;
         }, true, true, 1, "0.4.1"},
        {"starts in DFU mode", [](SimKeyboardSetup& s) { s.startInDfuMode = true; }, true, true, 1, "0.4.1",
         tolerantRoad},
        {"starts in DFU mode with transfer size 0", [](SimKeyboardSetup& s) {
             s.startInDfuMode = true;
             s.dfuModeTransferSize = 0;
         }, false, false, std::nullopt, "1.0.0", ""},
        {"slow detach", [](SimKeyboardSetup& s) { s.detachToDfu = 3000ms; }, false, true, 1, "0.4.1"},
        {"reset fails its status stage", [](SimKeyboardSetup& s) { s.resetsBeforeStatusStage = true; }, false, true,
         1, "0.4.1"},
        {"never enters DFU mode", [](SimKeyboardSetup& s) { s.resetIntoDfuAccepted = false; }, false, false,
         std::nullopt, "0.4.0"},
        // Left in DFU mode, where the next search finds it again.
        {"DFU serial differs", [](SimKeyboardSetup& s) { s.dfuSerialNumber = u"OTHER"; }, false, false,
         std::nullopt, "1.0.0"},
        {"no serial number", [](SimKeyboardSetup& s) { s.serialNumber.clear(); }, true, true, 1, "0.4.1"},
        {"transfer size 0 in DFU mode", [](SimKeyboardSetup& s) { s.dfuModeTransferSize = 0; }, false, false,
         std::nullopt, "1.0.0"},
        {"block error", [](SimKeyboardSetup& s) { s.errorAtBlock = 10; }, true, true, -2, "0.4.0", "I(DS)x11AO"},
        {"unplugged mid-download", [](SimKeyboardSetup& s) { s.unplugAtBlock = 100; }, true, true, -2, ""},
        {"short status reply", [](SimKeyboardSetup& s) { s.shortStatusReply = true; }, true, true, -2, "0.4.0"},
        {"wrong version after the update", [](SimKeyboardSetup& s) { s.postUpdateBcd = 0x0040; }, true, true, 1,
         "0.4.0"},
        {"never comes back", [](SimKeyboardSetup& s) { s.dfuToApp.reset(); }, true, true, 1, ""},
        {"not tolerant, never returns", [](SimKeyboardSetup& s) {
             s.dfuModeAttributes = 0x01;
             s.manifestation = eManifestation::WaitForReset;
         }, true, true, -2, "0.4.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useFreshBus();
        SimKeyboardSetup setup = keyboardExpectingBuiltIn();
        // Each case differs from the base setup only in what its change sets.
        c.change(setup);
        const std::uint32_t service = m_bus->attach(setup);
        const auto sim = m_bus->keyboardOf(service);

        VessaUpdaterUpgradeLogic logic;
        ASSERT_TRUE(logic.connectInNormalMode());
        HDK2::USBDeviceInfo info;
        std::string installed, updater;
        bool available = false;
        // The updater version is 0.4.1 for every case. The installed one follows bcd, and a
        // keyboard starting in update mode reports 1.0.0.
        logic.getDeviceInfo(info, installed, updater, available);
        EXPECT_EQ(updater, "0.4.1");
        EXPECT_EQ(installed, setup.startInDfuMode ? "1.0.0" : "0.4.0");

        const bool reset = logic.resetIntoUpdateMode();
        EXPECT_EQ(reset, c.reset);
        bool inUpdateMode = reset;
        if (!reset) {
            // When the first reset fails, one simulated second passes before the retry, which
            // covers the slow-detach and failed-status-stage cases.
            m_clock.advance(1000ms);
            inUpdateMode = logic.connectInUpdateMode();
            EXPECT_EQ(inUpdateMode, c.retry);
        }
        // 42 is a sentinel. A refused performUpdate stores -1, while a started one ends with the
        // worker's value: 1 on success, -2 on failure.
        UpdateResult result{42};
        if (inUpdateMode) {
            ASSERT_TRUE(logic.performUpdate(result));
            waitForWorker(logic);
            ASSERT_TRUE(c.result.has_value());
            EXPECT_EQ(result.load(std::memory_order_acquire), *c.result);
            // Only a successful run compares the image the sim received with the expected one.
            if (*c.result == 1) {
                EXPECT_EQ(sim->receivedImage(), setup.expectedImage);
            }
        } else {
            EXPECT_FALSE(c.result.has_value());
            EXPECT_FALSE(logic.performUpdate(result));
            EXPECT_EQ(result.load(), -1);
        }
        if (c.requests) {
            EXPECT_EQ(requestLetters(m_bus->transfers()), *c.requests);
        }

        // The wizard's check afterwards.
        m_clock.advance(1000ms);
        // The wizard's reconnect after another simulated second. An empty versionAfter means no
        // keyboard was found, and "wrong version" shows result 1 although the version stays 0.4.0.
        const bool found = logic.connectInNormalMode();
        EXPECT_EQ(found, !c.versionAfter.empty());
        EXPECT_EQ(installedVersion(logic), c.versionAfter);
    }
}

TEST_F(VessaUpdaterUpgradeLogicTest, VersionTextAndOffer)
{
    // The version text is the high byte in decimal, then each low nibble: 0x0A05 gives "10.0.5"
    // and 0x0123 gives "1.2.3". Of these, an offer comes only for 0x0040, the one below the
    // updater's 0.4.1.
    const std::pair<std::uint16_t, std::pair<std::string, bool>> cases[] = {
        {0x0041, {"0.4.1", false}}, {0x0040, {"0.4.0", true}}, {0x0123, {"1.2.3", false}}, {0x0A05, {"10.0.5", false}}};
    for (const auto& [bcd, expected] : cases) {
        useFreshBus();
        SimKeyboardSetup setup = keyboardExpectingBuiltIn(0x1732);  // low bits set: still the 0x1730 row
        setup.bcdDevice = bcd;
        m_bus->attach(setup);
        VessaUpdaterUpgradeLogic logic;
        ASSERT_TRUE(logic.connectInNormalMode());
        HDK2::USBDeviceInfo info;
        std::string installed, updater;
        // available is preset to the opposite of the expectation, so the check proves
        // getDeviceInfo wrote it.
        bool available = !expected.second;
        logic.getDeviceInfo(info, installed, updater, available);
        EXPECT_EQ(installed, expected.first);
        EXPECT_EQ(available, expected.second);
        EXPECT_EQ(info.productId, 0x1732);
    }

    // Nothing connected: the installed text stays, no offer; a stale connection does not count.
    useFreshBus();
    VessaUpdaterUpgradeLogic logic;
    HDK2::USBDeviceInfo info;
    info.bcdDevice = 7;
    std::string installed = "kept", updater;
    bool available = true;
    EXPECT_FALSE(logic.connectInNormalMode());
    logic.getDeviceInfo(info, installed, updater, available);
    EXPECT_EQ(installed, "kept");
    // bcdDevice is cleared from 7 to 0 even though the installed text stays.
    EXPECT_EQ(info.bcdDevice, 0);
    EXPECT_FALSE(available);

    const std::uint32_t id = m_bus->attach(keyboardExpectingBuiltIn());
    ASSERT_TRUE(logic.connectInNormalMode());
    m_bus->detach(id);
    // After the detach, the next connect fails rather than reusing the earlier connection.
    EXPECT_FALSE(logic.connectInNormalMode());
}

TEST_F(VessaUpdaterUpgradeLogicTest, ModelSelection)
{
    SimKeyboardSetup foreign = keyboardExpectingBuiltIn();
    foreign.vendorId = 0x046D;
    m_bus->attach(foreign);
    SimKeyboardSetup outside = keyboardExpectingBuiltIn();
    outside.productId = 0x1800;
    m_bus->attach(outside);
    VessaUpdaterUpgradeLogic logic;
    // Neither the foreign vendor nor the vendor's unknown product 0x1800 is accepted.
    EXPECT_FALSE(logic.connectInNormalMode());
    EXPECT_EQ(m_bus->openCount(), 1u);  // the identity read of the maker's 0x1800; the other vendor's never

    m_bus->attach(keyboardExpectingBuiltIn(0x1730));
    SimKeyboardSetup last = keyboardExpectingBuiltIn(0x1750);
    last.serialNumber = u"LAST";
    m_bus->attach(last);
    // With two known models present, the one attached last is chosen.
    ASSERT_TRUE(logic.connectInNormalMode());
    EXPECT_EQ(logic.device().getInfo().serialNumber, "LAST");
}

TEST_F(VessaUpdaterUpgradeLogicTest, NoUpdateOutsideDfuModeOrWithoutDfuInterface)
{
    m_bus->attach(keyboardExpectingBuiltIn());
    VessaUpdaterUpgradeLogic logic;
    ASSERT_TRUE(logic.connectInNormalMode());
    m_bus->clearTransfers();
    UpdateResult result{42};
    // A connection in normal mode cannot be updated: the call stores -1, starts no worker and
    // sends nothing.
    EXPECT_FALSE(logic.performUpdate(result));
    EXPECT_EQ(result.load(), -1);
    EXPECT_FALSE(logic.isUpdateRunning());
    EXPECT_TRUE(m_bus->transfers().empty());

    useFreshBus();
    SimKeyboardSetup plain = keyboardExpectingBuiltIn();
    plain.hasDfuInterface = false;
    m_bus->attach(plain);
    ASSERT_TRUE(logic.connectInNormalMode());
    m_bus->clearTransfers();
    // A keyboard without a DFU interface is not reset.
    EXPECT_FALSE(logic.resetIntoUpdateMode());
    EXPECT_TRUE(m_bus->transfers().empty());  // nothing sent to a keyboard without DFU interface
}

TEST_F(VessaUpdaterUpgradeLogicTest, PlaceholderImagesNeverReachARealKeyboard)
{
    ASSERT_TRUE(FW::s_bPlaceholderImages);  // the test build carries placeholders
    // The bus now rejects placeholder images. The update still starts, but the worker logs to
    // stderr, stores -1 and ends by sending the keyboard back.
    m_bus->setAcceptsPlaceholderFirmware(false);
    const auto sim = m_bus->keyboardOf(m_bus->attach(keyboardExpectingBuiltIn()));
    VessaUpdaterUpgradeLogic logic;
    ASSERT_TRUE(logic.connectInNormalMode());
    ASSERT_TRUE(logic.resetIntoUpdateMode());
    UpdateResult result{42};
    testing::internal::CaptureStderr();
    ASSERT_TRUE(logic.performUpdate(result));
    waitForWorker(logic);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("placeholder firmware images"), std::string::npos);
    EXPECT_EQ(result.load(), -1);
    EXPECT_TRUE(sim->receivedImage().empty());
    for (const SimTransfer& t : m_bus->transfers())
        EXPECT_NE(t.setup.bRequest == 0x01 && (t.setup.bmRequestType & 0x60) == 0x20, true) << "a DNLOAD was sent";
    EXPECT_EQ(m_bus->transfers().back().setup.bRequest, 0xF3);  // sent back to normal mode
}

TEST_F(VessaUpdaterUpgradeLogicTest, QuitDuringTheUpdateNeverCutsTheDownload)
{
    for (const bool duringFinalWait : {false, true}) {
        SCOPED_TRACE(duringFinalWait ? "during the final wait" : "during the download");
        useFreshBus();
        SimKeyboardSetup setup = keyboardExpectingBuiltIn();
        setup.busyPolls = 1;  // a poll wait in every block
        setup.pollTimeoutMs = 20;
        if (!duringFinalWait)
            setup.holdStatusAtBlock = 300;
        const auto sim = m_bus->keyboardOf(m_bus->attach(setup));
        UpdateResult result{42};
        {
            VessaUpdaterUpgradeLogic logic;
            ASSERT_TRUE(logic.connectInNormalMode());
            ASSERT_TRUE(logic.resetIntoUpdateMode());
            // setHold makes the clock hold a sleeping worker; waitForHeld(1) waits until one sleep
            // is held.
            m_clock.setHold(duringFinalWait);
            ASSERT_TRUE(logic.performUpdate(result));
            if (duringFinalWait) {
                ASSERT_TRUE(m_clock.waitForHeld(1));
            } else {
                ASSERT_TRUE(sim->statusGate().waitForWaiter());
                EXPECT_EQ(requestLetters(m_bus->transfers()), "I(DSS)x300(D)x1");  // block 300 awaits its status
            }
            ASSERT_TRUE(logic.isUpdateRunning());
            // Sleeps recorded so far are cleared, so the check after the worker ends looks at what
            // was recorded from here on.
            m_clock.clearSleeps();
            logic.applicationCloseRequest();
            sim->statusGate().open();
            m_clock.setHold(false);
            waitForWorker(logic);
        }
        // The whole image went out, was manifested and the keyboard was sent back, with nothing
        // after; the result was not stored.
        EXPECT_EQ(sim->receivedImage(), setup.expectedImage);
        EXPECT_EQ(requestLetters(m_bus->transfers()), "I(DSS)x590ETSTTSTSO");
        // performUpdate sets the result to 0 when it starts. After a quit the worker leaves it
        // there instead of storing 1, even though the update completed.
        EXPECT_EQ(result.load(std::memory_order_acquire), 0);
        // The final wait ran whole, so the worker ended with the keyboard back in normal mode.
        const auto sleeps = m_clock.sleeps();
        EXPECT_TRUE(std::any_of(sleeps.begin(), sleeps.end(), [](const auto& sleep) {
            return sleep.interruptible && sleep.ms == VessaUpdaterUpgradeLogic::kFinalWaitMs;
        }));
        const auto reports = m_bus->keyboardReports();
        // Exactly one keyboard remains, present and in normal mode, sent back once.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0].present && !reports[0].dfuMode);
        EXPECT_EQ(reports[0].history.returnsToNormal, 1u);
    }
}

TEST_F(VessaUpdaterUpgradeLogicTest, ASecondUpdateWhileOneRunsLeavesTheResultAlone)
{
    m_bus->attach(keyboardExpectingBuiltIn());
    VessaUpdaterUpgradeLogic logic;
    ASSERT_TRUE(logic.connectInNormalMode());
    ASSERT_TRUE(logic.resetIntoUpdateMode());
    m_clock.setHold(true);
    UpdateResult result{42};
    ASSERT_TRUE(logic.performUpdate(result));
    ASSERT_TRUE(m_clock.waitForHeld(1));
    const auto transfers = m_bus->transfers().size();

    // A second start while the worker runs is refused. It leaves the running update's 0 alone,
    // leaves a fresh result at 42, and sends nothing. Once the clock is released, the first update
    // still finishes with 1.
    EXPECT_FALSE(logic.performUpdate(result));
    EXPECT_EQ(result.load(), 0);  // still the running worker's
    UpdateResult other{42};
    EXPECT_FALSE(logic.performUpdate(other));
    EXPECT_EQ(other.load(), 42);
    EXPECT_EQ(m_bus->transfers().size(), transfers);

    m_clock.setHold(false);
    waitForWorker(logic);
    EXPECT_EQ(result.load(std::memory_order_acquire), 1);
}

} // namespace
