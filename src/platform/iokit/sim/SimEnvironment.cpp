/*
 * Reads the QOR_SIM_* environment variables into a SimEnvironment and builds a simulated bus from
 * it. For each variable, apply matches the value against a table of named choices, then tries an
 * optional number parser, and otherwise prints a message and leaves the earlier value. read
 * applies the variables one after another to one SimEnvironment, so each choice changes only the
 * fields it names. makeBus plugs the keyboard in now or later, and registers the exit summary if
 * asked.
 */
#include "platform/iokit/sim/SimEnvironment.h"

#include "platform/iokit/sim/SimExitSummary.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::iokit {
namespace {

using Choice = std::pair<std::string_view, std::function<void(SimEnvironment&)>>;

// A whole number of milliseconds up to `limit`, digits only.
std::optional<std::chrono::milliseconds> milliseconds(std::string_view text, std::uint32_t limit)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars rejects signs and anything out of range, and the end check rejects trailing text.
    // For example, "12ms" stops at 'm' and "1500" with a limit of 1000 exceeds it; both give
    // nullopt.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > limit)
        return std::nullopt;
    return std::chrono::milliseconds(value);
}

// `number` takes a value that names no choice; it answers false when it cannot use it either.
void apply(const char* name, const std::vector<Choice>& choices, SimEnvironment& environment,
           const std::function<bool(std::string_view, SimEnvironment&)>& number = {})
{
    const char* value = std::getenv(name);
    // An unset or empty variable keeps the default and prints nothing.
    if (value == nullptr || *value == '\0')
        return;
    for (const auto& [text, change] : choices) {
        // The match is exact and case-sensitive, and the first matching entry wins.
        if (text == value) {
            change(environment);
            return;
        }
    }
    if (number && number(value, environment))
        return;
    // The environment is left as it was, so the value from the struct or an earlier variable
    // stands.
    std::fprintf(stderr, "%s: unknown value '%s'; using the default\n", name, value);
}

void model(SimKeyboardSetup& s, std::uint16_t productId, const char16_t* product, const char16_t* serial)
{
    s.productId = productId;
    s.product = product;
    s.serialNumber = serial;
}

constexpr std::uint32_t kMaxBlockMs = 1000;             // the longest wait the client honours per poll
constexpr std::uint32_t kMaxPlugInMs = 24u * 3600 * 1000;  // a day

} // namespace

SimEnvironment SimEnvironment::read()
{
    using namespace std::chrono_literals;
    using E = SimEnvironment;
    SimEnvironment env;
    apply("QOR_SIM_MODEL",
          {{"25", [](E& e) { model(e.keyboard, 0x1730, u"Vessa25", u"VS25-000123"); }},
           {"49", [](E& e) { model(e.keyboard, 0x1740, u"Vessa49", u"VS49-000123"); }},
           {"61", [](E& e) { model(e.keyboard, 0x1750, u"Vessa61", u"VS61-000123"); }}},
          env);
    apply("QOR_SIM_MODE",
          {{"normal", [](E& e) { e.keyboard.startInDfuMode = false; }},
           {"dfu", [](E& e) { e.keyboard.startInDfuMode = true; }}},
          env);
    apply("QOR_SIM_MANIFESTATION",
          {{"tolerant", [](E& e) { e.keyboard.manifestation = eManifestation::Tolerant; }},
           {"self-reset",
            [](E& e) {
                e.keyboard.manifestation = eManifestation::SelfReset;
                // Self-reset also clears bit 0x04 of the DFU-mode attributes, so the descriptor
                // the keyboard sends in DFU mode agrees with this behaviour.
                e.keyboard.dfuModeAttributes &= static_cast<std::uint8_t>(~0x04);
            }}},
          env);
    // Only one fault can be chosen, because the variable holds one value. Both block faults take
    // effect at block 100.
    apply("QOR_SIM_FAULT",
          {{"none", [](E&) {}},
           {"block-error", [](E& e) { e.keyboard.errorAtBlock = 100; }},
           {"unplug", [](E& e) { e.keyboard.unplugAtBlock = 100; }},
           {"short-status", [](E& e) { e.keyboard.shortStatusReply = true; }},
           {"slow-detach", [](E& e) { e.keyboard.detachToDfu = 3000ms; }},
           {"no-dfu-mode", [](E& e) { e.keyboard.resetIntoDfuAccepted = false; }},
           {"never-back", [](E& e) { e.keyboard.dfuToApp.reset(); }},
           {"wrong-version", [](E& e) { e.keyboard.postUpdateBcd = e.keyboard.bcdDevice; }},
           {"open-denied", [](E& e) { e.keyboard.openDenied = true; }}},
          env);
    // Busy once after every data block: the client waits the time asked for, then asks again.
    apply("QOR_SIM_BLOCK_MS", {}, env, [](std::string_view text, E& e) {
        const auto ms = milliseconds(text, kMaxBlockMs);
        if (!ms)
            return false;
        // A positive value makes the keyboard answer busy once with that wait. For example, "250"
        // gives one busy poll of 250 ms; "0" turns busy polls off.
        e.keyboard.busyPolls = ms->count() > 0 ? 1 : 0;
        e.keyboard.pollTimeoutMs = static_cast<std::uint32_t>(ms->count());
        return true;
    });
    // A plain "0" has the same effect as at-start, because makeBus tests for a zero delay rather
    // than for the choice.
    apply("QOR_SIM_PLUG_IN",
          {{"at-start", [](E& e) { e.plugInAfter = 0ms; }}, {"never", [](E& e) { e.plugInAfter.reset(); }}}, env,
          [](std::string_view text, E& e) {
              const auto ms = milliseconds(text, kMaxPlugInMs);
              // An invalid number leaves plugInAfter as it was, and the false result makes apply
              // print the message.
              if (ms)
                  e.plugInAfter = *ms;
              return ms.has_value();
          });
    apply("QOR_SIM_SUMMARY", {{"off", [](E& e) { e.exitSummary = false; }}, {"on", [](E& e) { e.exitSummary = true; }}},
          env);
    return env;
}

std::shared_ptr<SimBus> SimEnvironment::makeBus()
{
    const SimEnvironment env = read();
    auto bus = SimBus::create();
    // A zero delay attaches at once, so the keyboard's services exist before makeBus returns. A
    // positive delay schedules the attach on the bus, and none never plugs it in.
    if (env.plugInAfter && env.plugInAfter->count() == 0)
        bus->attach(env.keyboard);
    else if (env.plugInAfter)
        bus->attachAfter(*env.plugInAfter, env.keyboard);
    if (env.exitSummary)
        SimExitSummary::printAtExit(bus);
    return bus;
}

// This reads every variable again, so messages about unknown values are printed again.
SimKeyboardSetup simKeyboardFromEnvironment() { return SimEnvironment::read().keyboard; }

} // namespace platform::iokit
