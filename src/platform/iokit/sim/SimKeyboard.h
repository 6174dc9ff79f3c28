#pragma once

#include "platform/Clock.h"
#include "platform/iokit/IOReturn.h"
#include "platform/iokit/UsbTypes.h"
#include "platform/iokit/sim/SimGate.h"
#include "platform/iokit/sim/SimKeyboardSetup.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace platform::iokit {

/// The simulated keyboard's device side: descriptors, the run-time DFU requests, the DFU 1.1
/// state machine of its DFU mode and the two vendor reset requests. Time is the process
/// clock, read when a request comes. The bus calls it under its lock; it never calls out and
/// tells the bus through tBusAction when it leaves the bus.
class SimKeyboard {
public:
    /// What the bus must do after a request.
    struct tBusAction {
        enum class eKind { None, Unplug, Reenumerate } kind = eKind::None;
        bool toDfuMode = false;
        std::chrono::milliseconds leaveAfter{0};         ///< when it drops off the bus
        std::optional<std::chrono::milliseconds> after;  ///< then back after this; none: stays away
    };

    explicit SimKeyboard(SimKeyboardSetup setup);

    const SimKeyboardSetup& setup() const { return m_setup; }
    bool isInDfuMode() const { return m_dfuMode; }
    DeviceIds deviceIds() const;
    HidProperties hidProperties() const;

    /// The descriptors as the keyboard sends them, faults included.
    std::vector<std::uint8_t> deviceDescriptor() const;
    std::vector<std::uint8_t> configBlock() const;
    std::optional<std::vector<std::uint8_t>> stringDescriptor(std::uint8_t index) const;

    /// Answers one request; unknown requests stall.
    IOReturn handleRequest(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done, tBusAction& action);
    /// Whether the reply to this request must wait at the status gate first (the bus then
    /// passes the gate without its lock, so the test can look at the bus meanwhile).
    bool holdsReply(const SetupPacket& setup) const;
    /// Where the status reply of `holdStatusAtBlock` waits; the test opens it.
    SimGate& statusGate() { return m_statusGate; }

    /// Called by the bus when the keyboard attaches again, in the given mode.
    void reattach(bool dfuMode);

    /// What happened to the keyboard since it was made, across its re-enumerations.
    struct tHistory {
        std::uint32_t dataBlocks = 0;       ///< data blocks accepted, every download counted
        std::uint32_t bytes = 0;            ///< their bytes
        std::uint32_t endedDownloads = 0;   ///< downloads closed by the zero-length block
        bool lastDownloadEnded = false;     ///< the latest download was closed that way
        std::uint32_t manifestations = 0;   ///< manifestations that finished
        std::uint32_t returnsToNormal = 0;  ///< attaches in normal mode after DFU mode
    };
    tHistory history() const;

    /// What the download brought, for tests (any thread).
    std::vector<std::uint8_t> receivedImage() const;
    std::vector<std::uint16_t> blockNumbers() const;  ///< every DNLOAD, the zero-length end included
    std::uint8_t dfuState() const;
    std::uint16_t currentBcdDevice() const;

private:
    IOReturn answerGetDescriptor(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done) const;
    IOReturn runtimeRequest(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done, tBusAction& action);
    IOReturn dfuRequest(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done, tBusAction& action);
    IOReturn download(const SetupPacket& setup, const std::uint8_t* data, tBusAction& action);
    IOReturn scriptedRequest(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done, tBusAction& action);
    void keepBlock(const SetupPacket& setup, const std::uint8_t* data);
    IOReturn getStatus(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done, tBusAction& action);
    IOReturn reply(std::uint8_t* data, std::uint16_t wLength, std::span<const std::uint8_t> bytes,
                   std::uint32_t& done) const;
    IOReturn stallInto(std::uint8_t errorStatus);
    void letTimePass(Clock::TimePoint now);
    std::u16string serialNumber() const;

    SimKeyboardSetup m_setup;
    bool m_dfuMode = false;
    std::uint16_t m_appBcd = 0;

    // DFU mode (states by their DFU 1.1 numbers), guarded by m_mtx for the test accessors.
    mutable std::mutex m_mtx;
    std::uint8_t m_state = 2;
    std::uint8_t m_status = 0;
    std::uint8_t m_appState = 0;  // appIDLE 0, appDETACH 1
    Clock::TimePoint m_appDetachUntil{};
    Clock::TimePoint m_busyUntil{};
    Clock::TimePoint m_manifestUntil{};
    std::uint32_t m_busyLeft = 0;
    bool m_manifestDone = false;
    bool m_verifiedImage = false;  // a complete, expected image was manifested
    std::uint32_t m_nextBlock = 0;
    std::uint32_t m_dataBlocks = 0;
    std::vector<std::uint8_t> m_image;
    std::vector<std::uint16_t> m_blockNumbers;
    tHistory m_history;
    SimGate m_statusGate;
};

} // namespace platform::iokit
