// The DFU client's download and manifestation against a simulated keyboard whose every DFU
// answer comes from the input, on a manual clock: each road must end within the client's own
// bounds of time and requests, and success may be answered only when the keyboard took the whole
// image, block by block in order, each block confirmed, and the end of the download.
// Input: attributes, wDetachTimeOut (2 bytes), transfer size, block count, length of the last
// block; then replies of 5 bytes each: kind and repeats, bStatus, bState, and two bytes of poll
// timeout (the last of them also the length of a short reply). Past the input every request
// stalls.
#include "hardware/DFUDevice.h"

#include "platform/Clock.h"
#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/sim/SimBus.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Qor::HDK2::DFUDevice;
using platform::iokit::SetupPacket;
using platform::iokit::SimDfuReply;

constexpr std::uint8_t kDnload = 0x01;
constexpr std::uint8_t kGetStatus = 0x03;
constexpr std::uint8_t kDnloadIdle = 5;

/// The input a byte at a time; zeros once it has run out.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    [[nodiscard]] bool empty() const { return m_pos >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

/// Gives the replies of the input, each as often as it says, and keeps what the client was told:
/// which data blocks were taken and confirmed by a status of dfuDNLOAD-IDLE, and whether the end
/// of the download was taken.
class ScriptedKeyboard {
public:
    explicit ScriptedKeyboard(Input& input) : m_input(input) {}

    SimDfuReply answer(const SetupPacket& setup)
    {
        ++requests;
        if (m_left == 0)
            readNext();
        else
            --m_left;
        const bool taken = m_reply.kind == SimDfuReply::eKind::Answer || m_reply.kind == SimDfuReply::eKind::Short;
        if (setup.bmRequestType == 0x21 && setup.bRequest == kDnload) {
            m_bBlockPending = taken && setup.wLength > 0;
            if (taken && setup.wLength == 0)
                bEndTaken = true;
        } else if (setup.bmRequestType == 0xA1 && setup.bRequest == kGetStatus && m_bBlockPending) {
            if (m_reply.kind == SimDfuReply::eKind::Answer && m_reply.bStatus == 0 && m_reply.bState == kDnloadIdle) {
                ++confirmedBlocks;
                m_bBlockPending = false;
            } else if (m_reply.kind != SimDfuReply::eKind::Answer || m_reply.bState != 4 || m_reply.bStatus != 0) {
                m_bBlockPending = false; // anything but a clean dfuDNBUSY ends the block
            }
        }
        return m_reply;
    }

    std::uint64_t requests = 0;
    std::uint32_t confirmedBlocks = 0;
    bool bEndTaken = false;

private:
    void readNext()
    {
        if (m_input.empty()) {
            m_reply = {SimDfuReply::eKind::Stall};
            m_left = ~std::uint32_t{0};
            return;
        }
        const std::uint8_t head = m_input.byte();
        static constexpr SimDfuReply::eKind kKinds[8] = {
            SimDfuReply::eKind::Answer, SimDfuReply::eKind::Answer, SimDfuReply::eKind::Answer,
            SimDfuReply::eKind::Answer, SimDfuReply::eKind::Short,  SimDfuReply::eKind::Stall,
            SimDfuReply::eKind::Gone,   SimDfuReply::eKind::Answer};
        m_reply.kind = kKinds[head & 7];
        m_reply.bStatus = m_input.byte();
        m_reply.bState = m_input.byte();
        const std::uint8_t low = m_input.byte();
        const std::uint8_t high = m_input.byte();
        m_reply.pollTimeoutMs = std::uint32_t(low | (high << 8)) << (head & 0x80 ? 8 : 0);
        m_reply.shortLength = high % 6;
        // Up to 11 repeats one by one, beyond that in steps large enough to reach every bound.
        const std::uint32_t repeats = (head >> 3) & 0x0F;
        m_left = repeats < 12 ? repeats : (repeats - 11) * 2600;
    }

    Input& m_input;
    SimDfuReply m_reply;
    std::uint32_t m_left = 0;
    bool m_bBlockPending = false;
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "dfu download fuzzer: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The client's failure messages would flood the fuzzer's output.
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    if (size < 6)
        return 0;
    Input input(data, size);
    const std::uint8_t attributes = input.byte();
    const auto detachTimeOut = static_cast<std::uint16_t>(input.byte() | (input.byte() << 8));
    const std::uint16_t transferSize = 1 + input.byte() % 64;
    const std::uint32_t blocks = 1 + input.byte() % 8;
    const std::uint32_t lastLength = 1 + input.byte() % transferSize;
    std::vector<std::uint8_t> image((blocks - 1) * transferSize + lastLength);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 37 + 11);

    platform::ManualClock clock;
    const platform::ScopedClock installed(clock);
    const auto bus = platform::iokit::SimBus::create();
    const platform::iokit::ScopedUsbBackend backend(bus);
    ScriptedKeyboard keyboard(input);
    platform::iokit::SimKeyboardSetup setup;
    setup.startInDfuMode = true;
    setup.dfuModeAttributes = static_cast<std::uint8_t>(attributes | 0x01); // it can download
    setup.wDetachTimeOut = detachTimeOut;
    setup.dfuModeTransferSize = transferSize;
    setup.dfuScript = [&keyboard](const SetupPacket& packet) { return keyboard.answer(packet); };
    const std::uint32_t service = bus->attach(setup);
    DFUDevice device;
    if (!device.connect({service}) || device.getMode() != 2)
        fail("the keyboard did not connect in DFU mode");

    const platform::Clock::TimePoint start = clock.now();
    Qor::HDK2::DFU::GetStatus status;
    const bool written = device.writeImage(image.data(), static_cast<std::uint32_t>(image.size()), status);
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count();

    // The client's own bounds: the busy waits of each block, then the longer of the two ways a
    // manifestation can be followed (a second a round, or searches ten seconds apart).
    const std::uint64_t blockMs = DFUDevice::kMaxBusyPerBlockMs + DFUDevice::kMaxPollWaitMs;
    const std::uint64_t manifestMs = std::max<std::uint64_t>((DFUDevice::kMaxTolerantManifestRounds + 1) * 1000,
                                                             DFUDevice::kMaxManifestSearchMs + 2 * 10000);
    if (std::uint64_t(tookMs) > blocks * blockMs + manifestMs)
        fail("the download took longer than its bounds");
    const std::uint64_t blockRequests = 1 + DFUDevice::kMaxBusyPollsPerBlock;
    const std::uint64_t manifestRequests = 2 * (DFUDevice::kMaxTolerantManifestRounds + 2);
    if (keyboard.requests > blocks * blockRequests + 2 + manifestRequests)
        fail("the download sent more requests than its bounds");

    if (written) {
        const auto sim = bus->keyboardOf(service);
        std::vector<std::uint16_t> numbers(blocks + 1);
        for (std::uint32_t i = 0; i <= blocks; ++i)
            numbers[i] = static_cast<std::uint16_t>(i);
        if (keyboard.confirmedBlocks != blocks || !keyboard.bEndTaken || sim->receivedImage() != image ||
            sim->blockNumbers() != numbers || status.bStatus != 0)
            fail("success answered without the whole image taken");
    }
    return 0;
}
