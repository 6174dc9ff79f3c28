// The DFU side of the simulated keyboard: run-time requests and the DFU 1.1 state machine.
#include "platform/iokit/sim/SimKeyboard.h"

#include <algorithm>
#include <array>
#include <span>

namespace platform::iokit {
namespace {

// The request codes of DFU 1.1 (DETACH to ABORT) and the two vendor reset requests; runtimeRequest
// and dfuRequest match them together with bmRequestType 0x21 for OUT and 0xA1 for IN.
constexpr std::uint8_t kDetach = 0x00;
constexpr std::uint8_t kDnload = 0x01;
constexpr std::uint8_t kGetStatus = 0x03;
constexpr std::uint8_t kClrStatus = 0x04;
constexpr std::uint8_t kGetState = 0x05;
constexpr std::uint8_t kAbort = 0x06;
constexpr std::uint8_t kResetIntoDfu = 0xF2;
constexpr std::uint8_t kResetFromDfu = 0xF3;

// The state numbers of DFU 1.1; m_state starts at 2, dfuIDLE, and only the DFU mode uses 2 and
// above.
constexpr std::uint8_t kAppIdle = 0;
constexpr std::uint8_t kAppDetach = 1;
constexpr std::uint8_t kDfuIdle = 2;
constexpr std::uint8_t kDnloadSync = 3;
constexpr std::uint8_t kDnBusy = 4;
constexpr std::uint8_t kDnloadIdle = 5;
constexpr std::uint8_t kManifestSync = 6;
constexpr std::uint8_t kManifest = 7;
constexpr std::uint8_t kManifestWaitReset = 8;
constexpr std::uint8_t kUploadIdle = 9;
constexpr std::uint8_t kError = 10;

// DFU 1.1 bStatus codes: errVERIFY for an image that differs from expectedImage, errSTALLEDPKT for
// a request the current state does not accept.
constexpr std::uint8_t kErrVerify = 0x07;
constexpr std::uint8_t kErrStalledPacket = 0x0F;

// Built on the stack: it answers every status poll.
std::array<std::uint8_t, 6> statusReply(std::uint8_t status, std::uint32_t pollMs, std::uint8_t state)
{
    // The six-byte DFU_GETSTATUS payload: bStatus, bwPollTimeout as three little-endian bytes
    // (only the low 24 bits survive; 1000 ms gives E8 03 00), bState and iString 0.
    return {status,
            static_cast<std::uint8_t>(pollMs & 0xFF),
            static_cast<std::uint8_t>((pollMs >> 8) & 0xFF),
            static_cast<std::uint8_t>((pollMs >> 16) & 0xFF),
            state,
            0};
}

using Action = SimKeyboard::tBusAction;

// The braced list follows tBusAction's field order: kind, toDfuMode, leaveAfter, after; leaveAfter
// 0 makes the keyboard drop off at once.
Action reenumerate(bool toDfu, std::optional<std::chrono::milliseconds> after,
                   std::chrono::milliseconds leaveAfter = std::chrono::milliseconds(0))
{
    return {Action::eKind::Reenumerate, toDfu, leaveAfter, after};
}

} // namespace

// Time-driven states advance only when this is called, so a deadline takes effect at the first
// request handled after it.
void SimKeyboard::letTimePass(Clock::TimePoint now)
{
    if (!m_dfuMode) {
        // A DETACH without bitWillDetach leaves appDETACH for wValue ms; when that runs out with
        // no reattach it falls back to appIDLE.
        if (m_appState == kAppDetach && now >= m_appDetachUntil)
            m_appState = kAppIdle;  // no USB reset came
        return;
    }
    // The busy period ends once bwPollTimeout has passed, and dfuDNLOAD-SYNC lets the next
    // GETSTATUS decide again.
    if (m_state == kDnBusy && now >= m_busyUntil)
        m_state = kDnloadSync;
    // Stuck never leaves dfuMANIFEST. Tolerant returns to dfuMANIFEST-SYNC with m_manifestDone
    // set, so the next GETSTATUS goes to dfuIDLE instead of starting another manifestation;
    // SelfReset and WaitForReset stop in dfuMANIFEST-WAIT-RESET.
    if (m_state == kManifest && m_setup.manifestation != eManifestation::Stuck && now >= m_manifestUntil) {
        // dfuMANIFEST is entered only after the image check in getStatus passed or was skipped
        // because expectedImage is empty.
        m_verifiedImage = true;  // manifested: this firmware boots from now on
        ++m_history.manifestations;
        if (m_setup.manifestation == eManifestation::Tolerant) {
            m_state = kManifestSync;
            m_manifestDone = true;
        } else {
            m_state = kManifestWaitReset;
        }
    }
}

bool SimKeyboard::holdsReply(const SetupPacket& setup) const
{
    std::lock_guard lock(m_mtx);
    const auto& block = m_setup.holdStatusAtBlock;
    // m_dataBlocks already counts the block, so holdStatusAtBlock 0 holds the poll after the first
    // block; once the test opens the gate nothing is held again.
    return block && m_dfuMode && setup.bmRequestType == 0xA1 && setup.bRequest == kGetStatus &&
           m_state == kDnloadSync && m_dataBlocks == *block + 1 && !m_statusGate.isOpen();
}

IOReturn SimKeyboard::runtimeRequest(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done,
                                     tBusAction& action)
{
    // With resetsBeforeStatusStage the reset requests report an I/O error yet still set the
    // action, so the bus switches modes anyway.
    const IOReturn resetStatus = m_setup.resetsBeforeStatusStage ? kIOReturnIOError : kIOReturnSuccess;
    if (setup.bmRequestType == 0x21 && setup.bRequest == kDetach) {
        // Bit 3, will detach: the keyboard re-enumerates into DFU mode by itself after
        // detachToDfu.
        if ((m_setup.dfuAttributes & 0x08) != 0) {
            action = reenumerate(true, m_setup.detachToDfu);
            return resetStatus;
        }
        // Waits for a USB reset that never comes, then gives up.
        m_appState = kAppDetach;
        // wValue is the host's detach timeout; with 1000 the keyboard is back in appIDLE at the
        // first request one second later.
        m_appDetachUntil = platform::clock().now() + std::chrono::milliseconds(setup.wValue);
        return kIOReturnSuccess;
    }
    // When resetIntoDfuAccepted is false, this request falls through to the stall below.
    if (setup.bmRequestType == 0x21 && setup.bRequest == kResetIntoDfu && m_setup.resetIntoDfuAccepted) {
        action = reenumerate(true, m_setup.detachToDfu);
        return resetStatus;
    }
    if (setup.bmRequestType == 0xA1 && setup.bRequest == kGetStatus)
        return reply(data, setup.wLength, statusReply(0, 0, m_appState), done);
    if (setup.bmRequestType == 0xA1 && setup.bRequest == kGetState)
        return reply(data, setup.wLength, std::span(&m_appState, 1), done);
    // Everything else in normal mode stalls, DFU_DNLOAD included.
    return kIOUSBPipeStalled;
}

// dfuERROR holds until DFU_CLRSTATUS; ABORT and DETACH there stall again and keep the stored
// status.
IOReturn SimKeyboard::stallInto(std::uint8_t errorStatus)
{
    m_state = kError;
    m_status = errorStatus;
    return kIOUSBPipeStalled;
}

IOReturn SimKeyboard::dfuRequest(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done,
                                 tBusAction& action)
{
    // A script replaces the state machine entirely; m_state and the download counters stay
    // untouched.
    if (m_setup.dfuScript)
        return scriptedRequest(setup, data, done, action);
    const bool out = setup.bmRequestType == 0x21;
    const bool in = setup.bmRequestType == 0xA1;
    // In strict mode even GETSTATUS during dfuDNBUSY stalls into dfuERROR; otherwise GETSTATUS
    // reports the time still left.
    if (m_state == kDnBusy && m_setup.strict)
        return stallInto(kErrStalledPacket);
    if (out && setup.bRequest == kDnload)
        return download(setup, data, action);
    if (in && setup.bRequest == kGetStatus)
        return getStatus(setup, data, done, action);
    if (in && setup.bRequest == kGetState) {
        if (m_state == kManifest && m_setup.stallStateReadInManifest)
            return kIOUSBPipeStalled;
        return reply(data, setup.wLength, std::span(&m_state, 1), done);
    }
    if (out && setup.bRequest == kAbort) {
        // ABORT restarts block numbering at 0, but m_blockNumbers and the history keep what came
        // before.
        if (m_state != kDfuIdle && m_state != kDnloadIdle && m_state != kUploadIdle)
            return stallInto(m_state == kError ? m_status : kErrStalledPacket);
        m_state = kDfuIdle;
        m_image.clear();
        m_nextBlock = 0;
        m_dataBlocks = 0;
        return kIOReturnSuccess;
    }
    if (out && setup.bRequest == kClrStatus) {
        // CLRSTATUS outside dfuERROR itself puts the keyboard into dfuERROR.
        if (m_state != kError)
            return stallInto(kErrStalledPacket);
        m_state = kDfuIdle;
        m_status = 0;
        return kIOReturnSuccess;
    }
    if (out && setup.bRequest == kDetach) {
        // A keyboard that declares it detaches itself also leaves DFU mode this way.
        if ((m_setup.dfuModeAttributes & 0x08) != 0 && m_state != kError) {
            action = reenumerate(m_setup.backInDfuMode, m_setup.dfuToApp);
            return kIOReturnSuccess;
        }
        return stallInto(m_state == kError ? m_status : kErrStalledPacket);
    }
    // The vendor reset leaves DFU mode from any state; backInDfuMode decides which mode comes
    // back.
    if (out && setup.bRequest == kResetFromDfu) {
        action = reenumerate(m_setup.backInDfuMode, m_setup.dfuToApp);
        return m_setup.resetsBeforeStatusStage ? kIOReturnIOError : kIOReturnSuccess;
    }
    return kIOUSBPipeStalled;
}

IOReturn SimKeyboard::download(const SetupPacket& setup, const std::uint8_t* data, tBusAction& action)
{
    if (m_state != kDfuIdle && m_state != kDnloadIdle)
        return stallInto(m_state == kError ? m_status : kErrStalledPacket);
    // A zero-length DNLOAD ends the download; from dfuIDLE no data has come yet, so it stalls. The
    // image is checked at the next GETSTATUS, in dfuMANIFEST-SYNC.
    if (setup.wLength == 0) {
        if (m_state == kDfuIdle || m_setup.endRefused)
            return stallInto(kErrStalledPacket);
        keepBlock(setup, data);
        m_state = kManifestSync;
        return kIOReturnSuccess;
    }
    // It stalls when the block exceeds dfuModeTransferSize, when canDnload (bit 0) is clear, or
    // when wValue is not the next number; the number is compared in 16 bits, so after block 65535
    // it wraps to 0.
    if (setup.wLength > m_setup.dfuModeTransferSize || (m_setup.dfuModeAttributes & 0x01) == 0 ||
        setup.wValue != static_cast<std::uint16_t>(m_nextBlock))
        return stallInto(kErrStalledPacket);
    // Compared before the count grows: unplugAtBlock 0 unplugs at the first data block, and that
    // block is not kept.
    if (m_setup.unplugAtBlock && *m_setup.unplugAtBlock == m_dataBlocks) {
        action = {tBusAction::eKind::Unplug, false, std::chrono::milliseconds(0), std::nullopt};
        return kIOReturnNoDevice;
    }
    keepBlock(setup, data);
    ++m_nextBlock;
    ++m_dataBlocks;
    // Each accepted block earns busyPolls dfuDNBUSY answers before dfuDNLOAD-IDLE.
    m_busyLeft = m_setup.busyPolls;
    m_state = kDnloadSync;
    return kIOReturnSuccess;
}

void SimKeyboard::keepBlock(const SetupPacket& setup, const std::uint8_t* data)
{
    m_blockNumbers.push_back(setup.wValue);
    // Every DNLOAD overwrites this, so a data block after an end sets it back to false.
    m_history.lastDownloadEnded = setup.wLength == 0;
    if (setup.wLength == 0) {
        ++m_history.endedDownloads;
        return;
    }
    // data must hold wLength bytes; the blocks are appended in the order they were accepted.
    m_image.insert(m_image.end(), data, data + setup.wLength);
    ++m_history.dataBlocks;
    m_history.bytes += setup.wLength;
}

IOReturn SimKeyboard::scriptedRequest(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done,
                                      tBusAction& action)
{
    using eKind = SimDfuReply::eKind;
    const SimDfuReply answer = m_setup.dfuScript(setup);
    if (answer.kind == eKind::Stall)
        return kIOUSBPipeStalled;
    if (answer.kind == eKind::Gone) {
        action = {tBusAction::eKind::Unplug, false, std::chrono::milliseconds(0), std::nullopt};
        return kIOReturnNoDevice;
    }
    // A taken OUT request succeeds whatever the reply carries; Short changes nothing for it.
    if (setup.bmRequestType == 0x21) {
        if (setup.bRequest == kDnload)
            keepBlock(setup, data);
        return kIOReturnSuccess;
    }
    // DFU_GETSTATE answers byte 4 of this payload, the scripted bState.
    const std::array<std::uint8_t, 6> status = statusReply(answer.bStatus, answer.pollTimeoutMs, answer.bState);
    std::span<const std::uint8_t> bytes;
    if (setup.bmRequestType == 0xA1 && setup.bRequest == kGetStatus)
        bytes = status;
    else if (setup.bmRequestType == 0xA1 && setup.bRequest == kGetState)
        bytes = std::span(status).subspan(4, 1);
    else
        return kIOUSBPipeStalled;
    // At most one byte fewer than the full reply: shortLength 10 gives 5 status bytes, and a
    // GETSTATE reply becomes empty.
    if (answer.kind == eKind::Short)
        bytes = bytes.first(std::min<std::size_t>(answer.shortLength, bytes.size() - 1));
    return reply(data, setup.wLength, bytes, done);
}

IOReturn SimKeyboard::getStatus(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done,
                                tBusAction& action)
{
    const Clock::TimePoint now = platform::clock().now();
    std::array<std::uint8_t, 6> bytes{};
    switch (m_state) {
    case kDnloadSync:
        // errorAtBlock is 0-based: with 2 it fires on the poll after the third data block, ahead
        // of any busy polls left.
        if (m_setup.errorAtBlock && *m_setup.errorAtBlock + 1 == m_dataBlocks) {
            m_state = kError;
            m_status = m_setup.errorStatus;
            bytes = statusReply(m_status, 0, kError);
        } else if (m_busyLeft > 0) {
            --m_busyLeft;
            m_state = kDnBusy;
            m_busyUntil = now + std::chrono::milliseconds(m_setup.pollTimeoutMs);
            bytes = statusReply(0, m_setup.pollTimeoutMs, kDnBusy);
        } else {
            m_state = kDnloadIdle;
            bytes = statusReply(0, 0, kDnloadIdle);
        }
        break;
    case kDnBusy: {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_busyUntil - now).count();
        bytes = statusReply(0, static_cast<std::uint32_t>(std::max<long long>(left, 0)), kDnBusy);
        break;
    }
    case kManifestSync:
        // The whole concatenated image is compared; a mismatch leaves m_verifiedImage false.
        if (!m_setup.expectedImage.empty() && m_image != m_setup.expectedImage) {
            m_state = kError;
            m_status = kErrVerify;
            bytes = statusReply(m_status, 0, kError);
        } else if (m_manifestDone) {
            m_state = kDfuIdle;
            bytes = statusReply(0, 0, kDfuIdle);
        } else {
            m_state = kManifest;
            m_manifestUntil = now + m_setup.manifestTime;
            bytes = statusReply(0, m_setup.manifestPollTimeoutMs, kManifest);
            // The reply still reports dfuMANIFEST, while the bus drops the keyboard after
            // manifestTime and brings it back in normal mode selfResetAfter later.
            if (m_setup.manifestation == eManifestation::SelfReset)
                action = reenumerate(false, m_setup.selfResetAfter, m_setup.manifestTime);
        }
        break;
    case kManifest:
        if (m_setup.stallStateReadInManifest)
            return kIOUSBPipeStalled;
        bytes = statusReply(0, m_setup.manifestPollTimeoutMs, kManifest);
        break;
    default: bytes = statusReply(m_status, 0, m_state); break;
    }
    // shortStatusReply drops the final iString byte.
    return reply(data, setup.wLength, std::span(bytes).first(m_setup.shortStatusReply ? 5 : 6), done);
}

} // namespace platform::iokit
