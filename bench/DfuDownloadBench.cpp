// The DFU client's own cost per block: a 37,756-byte image to the simulated keyboard, which
// answers every status poll at once (bwPollTimeout 0) on a manual clock. The protocol needs
// one DNLOAD and one GETSTATUS per block and no sleep.
#include "hardware/DFUDevice.h"

#include "platform/Clock.h"
#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/sim/SimBus.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace platform::iokit;

void BM_DfuDownload(benchmark::State& state)
{
    constexpr std::uint32_t kImageSize = 37756;
    constexpr std::uint16_t kTransferSize = 64;
    constexpr std::uint32_t kBlocks = (kImageSize + kTransferSize - 1) / kTransferSize;
    const std::vector<std::uint8_t> image(kImageSize, 0x5A);

    platform::ManualClock clock;
    const platform::ScopedClock installed(clock);
    SimKeyboardSetup setup;
    setup.startInDfuMode = true;
    setup.dfuModeTransferSize = kTransferSize;
    setup.pollTimeoutMs = 0;

    std::size_t dataTransfers = 0;
    std::size_t dataSleeps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto bus = SimBus::create();
        const ScopedUsbBackend backend(bus);
        Qor::HDK2::DFUDevice device;
        device.connect({bus->attach(setup)});
        bus->clearTransfers();
        clock.clearSleeps();
        state.ResumeTiming();

        Qor::HDK2::DFU::GetStatus status;
        benchmark::DoNotOptimize(device.writeImage(image.data(), kImageSize, status));

        state.PauseTiming();
        // The data phase: everything before the zero-length end of download.
        for (const SimTransfer& t : bus->transfers()) {
            if (t.setup.bRequest == 0x01 && t.setup.wLength == 0)
                break;
            ++dataTransfers;
        }
        for (const auto& sleep : clock.sleeps())
            dataSleeps += sleep.ms < 1000 ? 1 : 0;  // the manifestation rounds come after the data
        device.disconnect();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["transfers_per_block"] = static_cast<double>(dataTransfers) / iterations / kBlocks;
    state.counters["sleeps_in_download"] = static_cast<double>(dataSleeps) / iterations;
    state.counters["per_block"] =
        benchmark::Counter(kBlocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DfuDownload)->Unit(benchmark::kMillisecond);

} // namespace
