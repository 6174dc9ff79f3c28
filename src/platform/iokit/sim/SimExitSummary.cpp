/*
 * Prints a one-line report on the simulated keyboard when the process exits. printAtExit stores
 * the bus in a function-local shared_ptr guarded by summaryMutex and registers printSummary with
 * atexit only the first time. At exit, printSummary takes a copy of the pointer under the lock and
 * prints line for it. line reads the first keyboard report, after the bus has run its due events.
 */
#include "platform/iokit/sim/SimExitSummary.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::iokit {
namespace {

const char* yesNo(bool value) { return value ? "yes" : "no"; }

std::mutex& summaryMutex()
{
    static std::mutex s_mtx;
    return s_mtx;
}

// Made before the exit handler is registered, so it is destroyed only after the handler ran.
std::shared_ptr<SimBus>& summaryBus()
{
    static std::shared_ptr<SimBus> s_bus;
    return s_bus;
}

void printSummary()
{
    std::shared_ptr<SimBus> bus;
    {
        std::lock_guard lock(summaryMutex());
        // The pointer is copied under the lock, and the line is built outside it, because
        // keyboardReports takes the bus's own mutex and runs due events.
        bus = summaryBus();
    }
    if (bus) {
        const std::string text = SimExitSummary::line(*bus) + "\n";
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }
}

} // namespace

std::string SimExitSummary::line(SimBus& bus)
{
    const auto reports = bus.keyboardReports();
    std::string text("qor-sim: mode=");
    if (reports.empty())
        return text.append("none blocks=0 bytes=0 image=none manifested=no back-in-normal-mode=no");
    const SimBus::tKeyboardReport& k = reports.front();
    const SimKeyboard::tHistory& h = k.history;
    // back-in-normal-mode needs the keyboard on the bus in normal mode now, not only a past return
    // to normal mode.
    const bool normal = k.present && !k.dfuMode;
    text.append(!k.present ? "away" : k.dfuMode ? "dfu" : "normal");
    text.append(" blocks=").append(std::to_string(h.dataBlocks));
    text.append(" bytes=").append(std::to_string(h.bytes));
    text.append(" image=").append(h.dataBlocks == 0 ? "none" : h.lastDownloadEnded ? "complete" : "partial");
    text.append(" manifested=").append(yesNo(h.manifestations > 0));
    text.append(" back-in-normal-mode=").append(yesNo(normal && h.returnsToNormal > 0));
    if (k.present) {
        // Eight bytes hold "0x", four hex digits and the terminating null.
        char release[8];
        std::snprintf(release, sizeof release, "0x%04X", unsigned(k.bcdDevice));
        text.append(" release=").append(release);
    }
    return text;
}

void SimExitSummary::printAtExit(std::shared_ptr<SimBus> bus)
{
    std::lock_guard lock(summaryMutex());
    summaryBus() = std::move(bus);
    static bool s_registered = false;
    // The flag is read under summaryMutex, so two concurrent calls register the handler only once.
    if (!s_registered) {
        s_registered = true;
        std::atexit(&printSummary);
    }
}

} // namespace platform::iokit
