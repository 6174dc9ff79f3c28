// The same image written to the same umockdev-served keyboard (DFU mode, real clock, no poll
// waits) by the project's DFU client over libusb and by dfu-util, at wTransferSize 64 and 1024.
// Both run as a child process of this program under the same test bed, so both pay the same
// process start and the same cost per transfer: the engine is this program started again with
// --engine-child. Each download is one repetition, the repetitions of both clients interleaved.
// Printed, as medians of the repetitions: wall time and control transfers of each, side by side
// as ratios, the data phase alone (first block to the end of download, as the keyboard saw it)
// and the time from one data block to the next. Targets:
// the data phase at most 1.0 times dfu-util's; the whole road longer only by the waits the
// keyboard's manifestation rules prescribe. Runs itself again under umockdev's preload library
// when started without it.
#include "PeerRatios.h"

#include "hardware/DFUDevice.h"

#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/libusb/LibusbBackend.h"
#include "platform/iokit/libusb/UmockdevPresence.h"
#include "platform/iokit/sim/SimKeyboard.h"
#include "platform/iokit/umockdev/UmockdevHost.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace platform::iokit;

constexpr std::uint32_t kImageSize = 37756;

struct tMeasure {
    double seconds = 0;
    double dataSeconds = 0;  ///< first data block to the end of download, as the keyboard saw it
    double transfers = 0;
    double blockMedianUs = 0;  ///< median time from one data block to the next, as the keyboard saw it
    bool exact = true;
};

/// One measure per repetition, by client and transfer size.
std::map<std::pair<std::string, int>, std::vector<tMeasure>> s_results;

/// The bench's one test bed: made before the first libusb session of the process.
UmockdevHost& host()
{
    static UmockdevHost s_host;
    return s_host;
}

const std::vector<std::uint8_t>& image()
{
    static const std::vector<std::uint8_t> s_image = [] {
        std::vector<std::uint8_t> bytes(kImageSize);
        for (std::uint32_t i = 0; i < kImageSize; ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 131u + 7u) >> 3);
        return bytes;
    }();
    return s_image;
}

SimKeyboardSetup dfuModeKeyboard(std::uint16_t transferSize)
{
    SimKeyboardSetup setup;
    setup.startInDfuMode = true;
    setup.dfuModeTransferSize = transferSize;
    setup.pollTimeoutMs = 0;
    setup.manifestPollTimeoutMs = 0;
    setup.manifestTime = std::chrono::milliseconds(0);
    return setup;
}

double dataPhaseSeconds(const std::vector<SimTransfer>& transfers)
{
    std::optional<platform::Clock::TimePoint> first, end;
    for (const SimTransfer& t : transfers) {
        if (t.setup.bmRequestType != 0x21 || t.setup.bRequest != 0x01)
            continue;
        if (!first)
            first = t.time;
        if (t.setup.wLength == 0)
            end = t.time;
    }
    return first && end ? std::chrono::duration<double>(*end - *first).count() : 0.0;
}

/// The time from each data block to the next, in microseconds: a per-block cost shows in their
/// median, which a scheduler's hiccup on the shared machine does not move.
void addBlockIntervals(const std::vector<SimTransfer>& transfers, std::vector<double>& intervals)
{
    std::optional<platform::Clock::TimePoint> last;
    for (const SimTransfer& t : transfers) {
        if (t.setup.bmRequestType != 0x21 || t.setup.bRequest != 0x01 || t.setup.wLength == 0)
            continue;
        if (last)
            intervals.push_back(std::chrono::duration<double, std::micro>(t.time - *last).count());
        last = t.time;
    }
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

/// Plugs a fresh keyboard in, runs `write` and notes wall time, transfers and the image it got.
template <typename Write>
void measure(benchmark::State& state, const char* client, Write write)
{
    const auto transferSize = static_cast<std::uint16_t>(state.range(0));
    tMeasure total;
    std::vector<double> intervals;
    for (auto _ : state) {
        state.PauseTiming();
        const ServiceId service = host().attach(dfuModeKeyboard(transferSize));
        const auto keyboard = host().bus()->keyboardOf(service);
        host().bus()->clearTransfers();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const bool written = write(transferSize);
        total.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        const std::vector<SimTransfer> transfers = host().bus()->transfers();
        total.transfers += static_cast<double>(transfers.size());
        total.dataSeconds += dataPhaseSeconds(transfers);
        addBlockIntervals(transfers, intervals);
        total.exact = total.exact && written && keyboard->receivedImage() == image();
        for (const ServiceId present : host().bus()->listServices(kUsbDeviceClass)) {
            host().bus()->release(present);
            host().detach(present);
        }
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["transfers"] = total.transfers / n;
    state.counters["byte_exact"] = total.exact ? 1 : 0;
    total.blockMedianUs = median(std::move(intervals));
    state.counters["block_us"] = total.blockMedianUs;
    s_results[{client, transferSize}].push_back(
        {total.seconds / n, total.dataSeconds / n, total.transfers / n, total.blockMedianUs, total.exact});
}

/// Runs a program of the test bed to its end, its output thrown away; true when it exits with 0.
bool runQuietly(const char* program, const char* const* argv)
{
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Inherits LD_PRELOAD and UMOCKDEV_DIR, so it sees the same test bed.
    const int spawned = posix_spawnp(&child, program, &quiet, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The child's whole job: find the keyboard in DFU mode over libusb and write the image.
int engineChild()
{
    const auto backend = std::make_shared<LibusbBackend>();
    const ScopedUsbBackend installed(backend);
    bool written = false;
    for (const ServiceId service : backend->listServices(kUsbDeviceClass)) {
        const auto ids = backend->readDeviceIds(service);
        if (!written && ids && ids->vendorId == kQorVendorId) {
            Qor::HDK2::DFUDevice device;
            Qor::HDK2::DFU::GetStatus status;
            written = device.connect({service}) && device.getMode() == 2 &&
                      device.writeImage(image().data(), kImageSize, status);
            device.disconnect();
        }
        backend->release(service);
    }
    return written ? 0 : 1;
}

void BM_EngineDownload(benchmark::State& state)
{
    measure(state, "engine", [](std::uint16_t) {
        const char* argv[] = {"/proc/self/exe", "--engine-child", nullptr};
        return runQuietly("/proc/self/exe", argv);
    });
}

void BM_DfuUtilDownload(benchmark::State& state)
{
    const std::string file = host().rootDir() + "/image.bin";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image().data()), kImageSize);
    char device[16];
    std::snprintf(device, sizeof device, "%04x:%04x", kQorVendorId, (SimKeyboardSetup{}.productId & 0xFFF0) | 2);
    measure(state, "dfu-util", [&](std::uint16_t) {
        const char* argv[] = {"dfu-util", "-d", device, "-a", "0", "-D", file.c_str(), nullptr};
        return runQuietly("dfu-util", argv);
    });
}

// One download a repetition; the repetitions of both clients run interleaved (see main), so a
// change of the machine's load falls on both.
BENCHMARK(BM_EngineDownload)->Arg(64)->Arg(1024)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DfuUtilDownload)->Arg(64)->Arg(1024)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

/// The medians of a client's repetitions, field by field; exact only when every one was.
tMeasure medianOf(const std::vector<tMeasure>& runs)
{
    const auto field = [&](double tMeasure::*member) {
        std::vector<double> values;
        for (const tMeasure& m : runs)
            values.push_back(m.*member);
        return median(std::move(values));
    };
    tMeasure m{field(&tMeasure::seconds), field(&tMeasure::dataSeconds), field(&tMeasure::transfers),
               field(&tMeasure::blockMedianUs), true};
    for (const tMeasure& run : runs)
        m.exact = m.exact && run.exact;
    return m;
}

void printComparison()
{
    std::map<std::pair<std::string, int>, tMeasure> results;
    for (const auto& [key, runs] : s_results)
        results[key] = medianOf(runs);
    // Whole run (the client's connection, download, manifestation; dfu-util's process start), the
    // data phase alone, and the control transfers the keyboard answered.
    std::printf("\n%-6s %10s %10s %6s | %10s %10s %6s | %9s %9s %6s | %8s %8s %6s\n", "wTS", "engine ms", "dfu-util",
                "ratio", "data ms", "dfu-util", "ratio", "block us", "dfu-util", "ratio", "xfers", "dfu-util", "ratio");
    for (const int size : {64, 1024}) {
        const auto engine = results.find({"engine", size});
        const auto reference = results.find({"dfu-util", size});
        if (engine == results.end() || reference == results.end())
            continue;
        const tMeasure& e = engine->second;
        const tMeasure& r = reference->second;
        std::printf("%-6d %10.1f %10.1f %6.2f | %10.1f %10.1f %6.2f | %9.0f %9.0f %6.2f | %8.0f %8.0f %6.2f%s\n", size,
                    e.seconds * 1000, r.seconds * 1000, e.seconds / r.seconds, e.dataSeconds * 1000,
                    r.dataSeconds * 1000, e.dataSeconds / r.dataSeconds, e.blockMedianUs, r.blockMedianUs,
                    e.blockMedianUs / r.blockMedianUs, e.transfers, r.transfers, e.transfers / r.transfers,
                    e.exact && r.exact ? "" : "  (an image did not arrive byte-exact)");
    }
    for (const int size : {64, 1024}) {
        const auto engine = results.find({"engine", size});
        const auto reference = results.find({"dfu-util", size});
        if (engine != results.end() && reference != results.end())
            std::printf("wTS %-5d outside the data phase: engine %.0f ms, dfu-util %.0f ms\n", size,
                        (engine->second.seconds - engine->second.dataSeconds) * 1000,
                        (reference->second.seconds - reference->second.dataSeconds) * 1000);
    }
    std::printf("\nBoth clients run as child processes under the same test bed. Goal: the data phase at most\n"
                "1.00 x dfu-util's (\"block us\": the median time from one data block to the next, which\n"
                "a scheduler's hiccup does not move). The whole road differs only by the waits the keyboard's\n"
                "manifestation rules prescribe: the engine polls the status through manifestation in its\n"
                "one-second rounds and waits for the keyboard to come back, which dfu-util does not.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (!isUmockdevPreloaded()) {
        const char* previous = std::getenv("LD_PRELOAD");
        const std::string preload = std::string("libumockdev-preload.so.0") + (previous ? std::string(":") + previous : "");
        ::setenv("LD_PRELOAD", preload.c_str(), 1);
        ::execv("/proc/self/exe", argv);
        std::perror("cannot start again under libumockdev-preload.so.0");
        return 1;
    }
    if (argc > 1 && std::string(argv[1]) == "--engine-child")
        return engineChild();
    host();
    std::vector<char*> args = QorBench::withPeerRunDefaults(argc, argv);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printComparison();
    return 0;
}
