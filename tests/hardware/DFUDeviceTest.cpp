/*
 * Tests DFUDevice against the simulated USB bus and manual clock of SimBusFixture; no real
 * keyboard is used. Each case builds a SimKeyboardSetup, attaches a keyboard to the bus, and
 * drives the device in the order the update needs: connect, detach, reconnect in DFU mode, write,
 * then return to normal mode. Results are read back from the bus and the clock: the request
 * letters of every transfer, the sleeps the clock recorded, and the block numbers and image the
 * keyboard received. Some tests make a fresh bus for each case. Others reuse the fixture's bus and
 * detach or clear it between passes.
 */
#include "hardware/DFUDevice.h"

#include "hardware/Logging.h"

#include "platform/sys/SystemLog.h"
#include "support/ScopedHooks.h"
#include "support/RequestLetters.h"
#include "support/SimBusFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <numeric>
#include <string>

namespace {

using namespace Qor::HDK2;
using namespace platform::iokit;
using namespace std::chrono_literals;
using Sleep = platform::ManualClock::tSleep;
using testing_support::requestLetters;

// Deterministic bytes whose pattern does not simply repeat every 256 bytes. The i / 251 term
// shifts it: byte 1 is 7, while byte 251 is (1757 + 1) & 0xFF = 222.
std::vector<std::uint8_t> makeImage(std::size_t size)
{
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    return image;
}

class DFUDeviceTest : public SimBusFixture {
protected:
    // What one road produced. The flags stay false for steps that were never reached, since
    // writing and returning run only after the DFU-mode reconnect succeeds.
    struct Outcome {
        bool detached = false;
        bool inDfuMode = false;
        bool written = false;
        bool returned = false;
        DFU::GetStatus status;
        std::string requests;
        // Stays empty when no USB device is listed after the 5 s wait.
        std::optional<std::uint16_t> bcdAfter;  // of the keyboard found afterwards
    };

    /// The client's road as the update logic drives it: detach, reconnect in DFU mode,
    /// write, abort on failure, return to normal mode, disconnect; then 5 s later the
    /// keyboard's release number.
    Outcome runRoad(SimKeyboardSetup setup, const std::vector<std::uint8_t>& image)
    {
        // Attaching gives the id that connect takes; the device starts in whatever mode the setup
        // describes.
        const std::uint32_t id = m_bus->attach(setup);
        DFUDevice device;
        Outcome o;
        EXPECT_TRUE(device.connect({id}));
        o.detached = device.sendDFUDetach();
        o.inDfuMode = device.reconnectInDFUMode();
        if (o.inDfuMode) {
            o.written = device.writeImage(image.data(), static_cast<std::uint32_t>(image.size()), o.status);
            // The abort is sent only after a failed write, matching the trailing requests in the
            // failure cases' letter strings.
            if (!o.written)
                device.sendDFUAbort();
            o.returned = device.returnToAPPMode();
        }
        device.disconnect();
        // The simulated clock moves on, so that a keyboard resetting after the road can come back
        // before the bus is listed.
        m_clock.advance(5000ms);
        // Read after the clock advance, so transfers made during the wait are included.
        o.requests = requestLetters(m_bus->transfers());
        // Every listed device is released; if several are listed, the last one's bcdDevice is the
        // one kept.
        for (const std::uint32_t service : m_bus->listServices(kUsbDeviceClass)) {
            o.bcdAfter = m_bus->readDeviceIds(service)->bcdDevice;
            m_bus->release(service);
        }
        return o;
    }
};

TEST_F(DFUDeviceTest, UpdateRoadsAndTheirFailures)
{
    // The image is 37756 bytes, which is 589 × 64 + 60.
    const auto image = makeImage(37756);  // 589 full blocks of 64 and one of 60
    const std::uint32_t blocks = 590;
    struct Case {
        const char* name;
        std::function<void(SimKeyboardSetup&)> change;
        bool written;
        std::uint8_t bStatus;
        std::string requests;
        std::optional<std::uint16_t> bcdAfter;
        bool returned = true;
    };
    // The block count as text, so that "x590" in the expected strings tracks the image size.
    const auto n = std::to_string(blocks);
    const Case cases[] = {
        {"tolerant", [](SimKeyboardSetup&) {}, true, 0, "I(DS)x" + n + "ETSTTSTSO", 0x0041},
        {"device detaches itself",
         [](SimKeyboardSetup& s) { s.dfuAttributes = 0x0D; }, true, 0, "X(DS)x" + n + "ETSTTSTSO", 0x0041},
        {"device detaches itself in DFU mode too",
         [](SimKeyboardSetup& s) {
             // Both modes get the same attributes here, which changes the last request letter from
             // O to X.
             s.dfuAttributes = 0x0D;
             s.dfuModeAttributes = 0x0D;
         },
         true, 0, "X(DS)x" + n + "ETSTTSTSX", 0x0041},
        {"not tolerant, resets itself",
         [](SimKeyboardSetup& s) {
             s.dfuModeAttributes = 0x01;
             s.manifestation = eManifestation::SelfReset;
         },
         true, 0, "I(DS)x" + n + "ETS", 0x0041},
        {"busy polls", [](SimKeyboardSetup& s) {
             s.busyPolls = 2;
             s.pollTimeoutMs = 30;
         }, true, 0, "I(DSSS)x" + n + "ETSTTSTSO", 0x0041},
        {"error status at block 3", [](SimKeyboardSetup& s) { s.errorAtBlock = 3; }, false, 3, "I(DS)x4AO", 0x0040},
        {"unplugged at block 5", [](SimKeyboardSetup& s) { s.unplugAtBlock = 5; }, false, 0, "I(DS)x5(D)x1AO",
         std::nullopt, false},
        {"five-byte status", [](SimKeyboardSetup& s) { s.shortStatusReply = true; }, false, 0, "I(DS)x1AO", 0x0040},
        {"end of download refused", [](SimKeyboardSetup& s) { s.endRefused = true; }, false, 14,
         "I(DS)x" + n + "EAO", 0x0040},
        {"image fails verification",
         [](SimKeyboardSetup& s) { s.expectedImage.back() ^= 1; }, false, 7, "I(DS)x" + n + "ETSAO", 0x0040},
        {"wrong version after the update", [](SimKeyboardSetup& s) { s.postUpdateBcd = 0x0040; }, true, 0,
         "I(DS)x" + n + "ETSTTSTSO", 0x0040},
        {"never back after the reset from DFU", [](SimKeyboardSetup& s) { s.dfuToApp.reset(); }, true, 0,
         "I(DS)x" + n + "ETSTTSTSO", std::nullopt},
        {"not tolerant, waits for a host reset",
         [](SimKeyboardSetup& s) {
             s.dfuModeAttributes = 0x01;
             s.manifestation = eManifestation::WaitForReset;
         },
         false, 14, "I(DS)x" + n + "ETSAO", 0x0041},
        {"tolerant, stuck in manifestation", [](SimKeyboardSetup& s) { s.manifestation = eManifestation::Stuck; },
         false, 14, "I(DS)x" + n + "ETS" + std::string(60, 'T') + "AO", 0x0040},
        {"state read stalls in manifestation", [](SimKeyboardSetup& s) { s.stallStateReadInManifest = true; }, false,
         14, "I(DS)x" + n + "ETSTAO", 0x0040},
        {"strict device, long busy", [](SimKeyboardSetup& s) {
             s.strict = true;
             s.busyPolls = 1;
             s.pollTimeoutMs = 5000;
         }, false, 0, "I(DSS)x1AO", 0x0040},
    };
    // Each pass runs on its own bus, so no keyboard, transfer or open count carries over into the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_bus = SimBus::create();
        // Keeps m_bus as the USB backend until the end of this pass.
        const ScopedUsbBackend bus(m_bus);
        SimKeyboardSetup setup;
        setup.expectedImage = image;
        // Applied after expectedImage is set, so a case can alter the image the keyboard checks
        // against while the written image stays the same.
        c.change(setup);
        const Outcome o = runRoad(setup, image);
        EXPECT_TRUE(o.detached);
        // Every case reaches DFU mode; only the later steps differ, so the remaining checks would
        // be meaningless without it.
        ASSERT_TRUE(o.inDfuMode);
        EXPECT_EQ(o.written, c.written);
        EXPECT_EQ(o.status.bStatus, c.bStatus);
        EXPECT_EQ(o.requests, c.requests);
        EXPECT_EQ(o.bcdAfter, c.bcdAfter);
        EXPECT_EQ(o.returned, c.returned);
    }
}

TEST_F(DFUDeviceTest, BlocksAndTheEndOfDownload)
{
    struct Case {
        std::size_t size;
        std::uint16_t transferSize;
        std::uint16_t lastBlock;  // the zero-length end
        std::size_t lastLength;
    };
    const Case cases[] = {
        {37716, 64, 590, 20},
        {640, 64, 10, 64},
        {20, 64, 1, 20},
        {4096 * 2 + 1, 4096, 3, 1},
    };
    // These passes share the fixture's bus, so each one detaches its keyboard and clears the log
    // at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " / " << c.transferSize);
        SimKeyboardSetup setup;
        setup.startInDfuMode = true;
        setup.dfuModeTransferSize = c.transferSize;
        const auto image = makeImage(c.size);
        const std::uint32_t id = m_bus->attach(setup);
        DFUDevice device;
        ASSERT_TRUE(device.connect({id}));
        EXPECT_EQ(device.getMode(), 2);
        DFU::GetStatus status;
        EXPECT_TRUE(device.writeImage(image.data(), static_cast<std::uint32_t>(image.size()), status));
        const auto keyboard = m_bus->keyboardOf(id);
        EXPECT_EQ(keyboard->receivedImage(), image);
        // The block numbers run from 0 up to and including the end block. For example, 590 gives
        // 591 numbers.
        std::vector<std::uint16_t> expected(c.lastBlock + 1u);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(keyboard->blockNumbers(), expected);
        const auto log = m_bus->transfers();
        // Searches from the end for the last request with code 0x01 that carries data; this skips
        // the zero-length end.
        const auto lastData = std::find_if(log.rbegin(), log.rend(), [](const SimTransfer& t) {
            return t.setup.bRequest == 0x01 && t.setup.wLength != 0;
        });
        ASSERT_NE(lastData, log.rend());
        EXPECT_EQ(lastData->outData.size(), c.lastLength);
        EXPECT_EQ(lastData->setup.wIndex, 0);
        m_bus->detach(id);
        // Without this, the next pass's search could find this pass's transfers.
        m_bus->clearTransfers();
    }
}

TEST_F(DFUDeviceTest, TransferSizesItCannotUseSendNothing)
{
    {
        // Collects every system-log line written while the sink below is alive, in order.
        std::vector<std::string> systemLog;
        const testing_support::ScopedSystemLogSink sink(
            [&](platform::sys::LogPriority, std::string_view text) { systemLog.emplace_back(text); });
        // Each transfer size is refused before any transfer is made, with one log line. A size
        // above 4096 gets the extra reason.
        const std::pair<std::uint16_t, std::string> cases[] = {
            {0, "DFUDevice: Unsupported wTransferSize (0)\n"},
            {8192, "DFUDevice: Unsupported wTransferSize (8192)\n"},
            {4097,
             "DFUDevice: Unsupported wTransferSize (4097): above the 4096-byte control transfer limit\n"},
        };
        for (const auto& [size, message] : cases) {
            SimKeyboardSetup setup;
            setup.startInDfuMode = true;
            setup.dfuModeTransferSize = size;
            const std::uint32_t id = m_bus->attach(setup);
            DFUDevice device;
            ASSERT_TRUE(device.connect({id}));
            // Cleared after connect, so that only transfers made by writeImage could appear.
            m_bus->clearTransfers();
            systemLog.clear();
            const auto image = makeImage(100);
            DFU::GetStatus status;
            EXPECT_FALSE(device.writeImage(image.data(), 100, status));
            EXPECT_EQ(status.bStatus, DFU::errUNKNOWN);
            EXPECT_TRUE(m_bus->transfers().empty());
            // Exactly one line per refused size; the log is cleared for each pass.
            EXPECT_EQ(systemLog, std::vector<std::string>{message});
            // Not in DFU mode or no image: the client's own codes.
            EXPECT_FALSE(device.writeImage(nullptr, 100, status));
            EXPECT_EQ(status.bStatus, DFU::errTARGET);
        }
    }

    // A keyboard left in normal mode: writeImage answers false with errWRITE instead of writing.
    DFUDevice normal;
    ASSERT_TRUE(normal.connect({m_bus->attach({})}));
    DFU::GetStatus status;
    const auto image = makeImage(10);
    EXPECT_FALSE(normal.writeImage(image.data(), 10, status));
    EXPECT_EQ(status.bStatus, DFU::errWRITE);
}

TEST_F(DFUDeviceTest, PollWaitsFollowTheDeviceWithinBounds)
{
    struct Case {
        std::uint32_t pollTimeoutMs;
        // How many status reads answer busy before the device is ready.
        std::uint32_t busyPolls;
        // Sleeps recorded while writing the one 64-byte block.
        std::vector<Sleep> sleeps;  // of the one block
        bool written;
    };
    const Case cases[] = {
        {5000, 1, std::vector<Sleep>(5, Sleep{1000, false}), true},  // polled each second while busy
        {30, 2, {{30, false}, {30, false}}, true},
        {0, 2, {}, true},  // asked for no wait: polled again at once
        {1000, 40, std::vector<Sleep>(30, Sleep{1000, false}), false},  // 30 s of busy: given up
        {0, 20000, {}, false},  // busy for ever without a wait: given up by the number of polls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pollTimeoutMs);
        SimKeyboardSetup setup;
        setup.startInDfuMode = true;
        setup.pollTimeoutMs = c.pollTimeoutMs;
        setup.busyPolls = c.busyPolls;
        DFUDevice device;
        ASSERT_TRUE(device.connect({m_bus->attach(setup)}));
        // Dropped after connect, so that only sleeps made by writeDFUData are compared.
        m_clock.clearSleeps();
        // Only the length is set: a 64-byte payload goes out as a single block.
        DFUClient::Payload payload;
        payload.length = 64;
        DFU::GetStatus status;
        EXPECT_EQ(device.writeDFUData(payload, status), c.written);
        EXPECT_EQ(m_clock.sleeps(), c.sleeps);
        EXPECT_EQ(status.bStatus, c.written ? 0 : DFU::errUNKNOWN);
    }
}

TEST_F(DFUDeviceTest, FindingTheKeyboardInDfuMode)
{
    struct Case {
        const char* name;
        std::function<void(SimKeyboardSetup&)> change;
        bool detached;
        bool firstSearch;
        // Checked only when the first search fails; the clock is moved on 1 s before it.
        bool retry;  // a second search, as the wizard's retry
    };
    const Case cases[] = {
        {"in time", [](SimKeyboardSetup&) {}, true, true, true},
        {"slow detach", [](SimKeyboardSetup& s) { s.detachToDfu = 3000ms; }, true, false, true},
        {"reset fails its status stage", [](SimKeyboardSetup& s) { s.resetsBeforeStatusStage = true; }, false, true, true},
        {"never enters DFU mode", [](SimKeyboardSetup& s) { s.resetIntoDfuAccepted = false; }, false, false, false},
        {"no reset comes after detach", [](SimKeyboardSetup& s) { s.dfuAttributes = 0x0D; s.detachToDfu = 3000ms; },
         true, false, true},
        {"another serial in DFU mode", [](SimKeyboardSetup& s) { s.dfuSerialNumber = u"OTHER"; }, true, false, false},
        {"no serial, one keyboard", [](SimKeyboardSetup& s) { s.serialNumber.clear(); }, true, true, true},
        {"DFU-mode transfer size 0 still is DFU mode", [](SimKeyboardSetup& s) { s.dfuModeTransferSize = 0; }, true,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_bus = SimBus::create();
        const ScopedUsbBackend bus(m_bus);
        SimKeyboardSetup setup;
        c.change(setup);
        DFUDevice device;
        ASSERT_TRUE(device.connect({m_bus->attach(setup)}));
        // A keyboard attached in normal mode reports mode 1 here; mode 2 is what a DFU-mode
        // keyboard reports in the other tests.
        EXPECT_EQ(device.getMode(), 1);
        EXPECT_EQ(device.getInterfaceNumber(), 2);
        EXPECT_EQ(device.sendDFUDetach(), c.detached);
        // Cleared after the detach, so that only the search's sleeps are compared.
        m_clock.clearSleeps();
        EXPECT_EQ(device.reconnectInDFUMode(), c.firstSearch);
        // Each first search sleeps exactly once, 2500 ms, whether it succeeds or not.
        EXPECT_EQ(m_clock.sleeps(), (std::vector<Sleep>{{2500, false}}));
        if (!c.firstSearch) {
            m_clock.advance(1000ms);
            EXPECT_EQ(device.reconnectInDFUMode(), c.retry);
        }
        // The mode and product id show whether any search reached the DFU-mode keyboard: 0x1742 if
        // it did, 0x1740 if the device stayed with the normal one.
        EXPECT_EQ(device.getMode(), c.retry ? 2 : 1);
        EXPECT_EQ(device.getInfo().productId, c.retry ? 0x1742 : 0x1740);
    }
}

TEST_F(DFUDeviceTest, ManifestationGiveUpIsBoundedInTime)
{
    // Keyboards that never finish manifesting: rounds of 1 s (tolerant, reading the state) or
    // 10 s (not tolerant, searching for the keyboard in normal mode) until the bound, whatever
    // wDetachTimeOut (milliseconds) they declare.
    struct Case {
        const char* name;
        std::uint8_t attributes;
        eManifestation manifestation;
        std::uint16_t detachTimeOut;
        std::vector<Sleep> sleeps;
    };
    // Sixty-one 1 s sleeps for a tolerant keyboard stuck in manifestation, whatever its declared
    // time-out.
    const std::vector<Sleep> tolerantRounds(61, Sleep{1000, false});  // 60 state reads
    const Case cases[] = {
        {"not tolerant, no time-out", 0x01, eManifestation::WaitForReset, 0, std::vector<Sleep>(4, Sleep{10000, false})},
        {"not tolerant, 1 s", 0x01, eManifestation::WaitForReset, 1000, std::vector<Sleep>(4, Sleep{10000, false})},
        {"not tolerant, 30 s", 0x01, eManifestation::WaitForReset, 30000, std::vector<Sleep>(5, Sleep{10000, false})},
        {"not tolerant, 65.5 s", 0x01, eManifestation::WaitForReset, 65535,
         std::vector<Sleep>(8, Sleep{10000, false})},
        {"tolerant, stuck", 0x05, eManifestation::Stuck, 65535, tolerantRounds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimKeyboardSetup setup;
        setup.startInDfuMode = true;
        setup.dfuModeAttributes = c.attributes;
        setup.manifestation = c.manifestation;
        setup.wDetachTimeOut = c.detachTimeOut;
        DFUDevice device;
        ASSERT_TRUE(device.connect({m_bus->attach(setup)}));
        // The declared wDetachTimeOut must reach the device unchanged; the bound is then checked
        // against it.
        ASSERT_EQ(device.getDetachTimeOut(), c.detachTimeOut);
        m_clock.clearSleeps();
        const auto image = makeImage(128);
        DFU::GetStatus status;
        EXPECT_FALSE(device.writeImage(image.data(), 128, status));
        EXPECT_EQ(status.bStatus, DFU::errUNKNOWN);
        EXPECT_EQ(m_clock.sleeps(), c.sleeps);
        // Disconnected so the stuck keyboard's device is closed before the next pass attaches
        // another to the same bus.
        device.disconnect();
    }
}

TEST_F(DFUDeviceTest, ReconnectAnswersTrueOnlyInDfuMode)
{
    struct Case {
        const char* name;
        // A second keyboard that answers the search; the first refuses to reset into DFU mode, so
        // only this one can be found.
        std::function<void(SimKeyboardSetup&)> change;  // of what answers under the DFU-mode id
        bool inDfuMode;
        std::uint8_t mode;
    };
    const Case cases[] = {
        {"DFU mode", [](SimKeyboardSetup& s) { s.startInDfuMode = true; }, true, 2},
        {"run-time mode", [](SimKeyboardSetup& s) { s.productId = 0x1742; }, false, 1},
        {"no DFU interface",
         [](SimKeyboardSetup& s) {
             s.productId = 0x1742;
             s.hasDfuInterface = false;
         },
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_bus = SimBus::create();
        const ScopedUsbBackend bus(m_bus);
        SimKeyboardSetup normal;
        // Because the reset is refused, the search can only find the other keyboard.
        normal.resetIntoDfuAccepted = false;
        DFUDevice device;
        ASSERT_TRUE(device.connect({m_bus->attach(normal)}));
        SimKeyboardSetup other;
        c.change(other);
        m_bus->attach(other);
        EXPECT_EQ(device.reconnectInDFUMode(), c.inDfuMode);
        // The found keyboard's product id is adopted in all three cases, even when reconnect
        // answers false.
        EXPECT_EQ(device.getInfo().productId, 0x1742);
        // Mode 0 appears when the found keyboard has no DFU interface.
        EXPECT_EQ(device.getMode(), c.mode);
    }
}

TEST_F(DFUDeviceTest, WithoutSerialOnlyALoneKeyboardIsTaken)
{
    SimKeyboardSetup setup;
    setup.startInDfuMode = true;
    setup.serialNumber.clear();
    // Two DFU-mode keyboards, neither with a serial number, so the search cannot tell which one is
    // meant.
    m_bus->attach(setup);
    m_bus->attach(setup);
    DFUDevice device;
    ASSERT_TRUE(device.connect({m_bus->attach([] {
        SimKeyboardSetup normal;
        normal.serialNumber.clear();
        return normal;
    }())}));
    // With two candidates and no serial to choose between them, the search fails, and the device
    // is left disconnected.
    EXPECT_FALSE(device.reconnectInDFUMode());
    EXPECT_FALSE(device.isConnected());
}

TEST_F(DFUDeviceTest, AlreadyInDfuModeNeedsNoSearch)
{
    SimKeyboardSetup setup;
    setup.startInDfuMode = true;
    DFUDevice device;
    ASSERT_TRUE(device.connect({m_bus->attach(setup)}));
    // Counts taken after connect, so that any open or transfer made by the reconnect would show.
    const auto opens = m_bus->openCount();
    m_bus->clearTransfers();
    EXPECT_TRUE(device.reconnectInDFUMode());
    EXPECT_TRUE(m_bus->transfers().empty());
    EXPECT_EQ(m_bus->openCount(), opens);
    // No search sleep either: the device is already in DFU mode, so it is taken as it is.
    EXPECT_TRUE(m_clock.sleeps().empty());
}

TEST_F(DFUDeviceTest, DescriptorsDecideTheMode)
{
    struct Case {
        const char* name;
        std::function<void(SimKeyboardSetup&)> change;
        bool connects;
        std::uint8_t mode;
        std::uint16_t interfaceNumber;
    };
    const Case cases[] = {
        {"run-time interface", [](SimKeyboardSetup&) {}, true, 1, 2},
        {"protocol 0, interface 0", [](SimKeyboardSetup& s) {
             s.dfuInterfaceProtocol = 0;
             s.dfuInterfaceNumber = 0;
         }, true, 2, 0},
        {"protocol 0, interface 1", [](SimKeyboardSetup& s) {
             s.dfuInterfaceProtocol = 0;
             s.dfuInterfaceNumber = 1;
         }, true, 1, 1},
        {"no DFU interface", [](SimKeyboardSetup& s) { s.hasDfuInterface = false; }, false, 0, 0},
        {"no functional descriptor", [](SimKeyboardSetup& s) { s.hasDfuFunctionalDescriptor = false; }, false, 0, 0},
        {"broken block", [](SimKeyboardSetup& s) { s.descriptorFault = eDescriptorFault::ConfigLengthZero; }, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A DFU-capable keyboard first, so nothing of it may survive into the next one.
        DFUDevice device;
        ASSERT_TRUE(device.connect({m_bus->attach({})}));
        SimKeyboardSetup setup;
        c.change(setup);
        // Catches the output of connect so it does not reach the test log; the captured text is
        // discarded.
        testing::internal::CaptureStdout();
        EXPECT_EQ(device.connect({m_bus->attach(setup)}), c.connects);
        testing::internal::GetCapturedStdout();
        // Even when connect answers false, the device still reports being connected, with mode,
        // interface and transfer size all zero. This shows that nothing of the first keyboard is
        // kept.
        EXPECT_TRUE(device.isConnected());
        EXPECT_EQ(device.getMode(), c.mode);
        EXPECT_EQ(device.getInterfaceNumber(), c.interfaceNumber);
        // Every accepted setup here uses the default 64-byte transfer size.
        EXPECT_EQ(device.getTransferSize(), c.connects ? 64 : 0);
    }
}

} // namespace

namespace {

TEST_F(DFUDeviceTest, RequestFailuresAreLoggedOnlyWhenAsked)
{
    std::ostringstream stream;
    namespace Logging = Qor::HDK2::Logging;
    SimKeyboardSetup setup;
    setup.startInDfuMode = true;
    // The keyboard is set to report an error at block 0, so the write fails on the first block and
    // the abort that follows fails too.
    setup.errorAtBlock = 0;
    // The quiet pass runs first; each pass starts from reset settings, so the verbose settings
    // cannot leak into it.
    for (const bool verbose : {false, true}) {
        Logging::resetSettings();
        // Sends the output at index 1 to the local stream, which is read after each pass.
        Logging::destinationStream[1] = &stream;
        if (verbose) {
            // Both the report level and the category are set for the verbose pass; the expected
            // line appears only in that pass.
            Logging::setReportLevel(1);
            Logging::allowedCategories.insert("DFUDevice");
        }
        stream.str("");
        DFUDevice device;
        ASSERT_TRUE(device.connect({m_bus->attach(setup)}));
        const auto image = makeImage(64);
        DFU::GetStatus status;
        EXPECT_FALSE(device.writeImage(image.data(), 64, status));
        EXPECT_FALSE(device.sendDFUAbort());  // dfuERROR takes only a clear-status
        EXPECT_EQ(stream.str(), verbose ? "DFUDevice: DFU_ABORT failed with status 0xe000404f (Pipe has stalled)\n" : "");
    }
    // Leaves the logging settings reset, as at the start of each pass, because the stream set
    // above is local to this test.
    Logging::resetSettings();
}

} // namespace
