#include "platform/iokit/sim/SimEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::iokit {
namespace {

using Choice = std::pair<std::string_view, std::function<void(SimKeyboardSetup&)>>;

void apply(const char* name, const std::vector<Choice>& choices, SimKeyboardSetup& setup)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return;
    for (const auto& [text, change] : choices) {
        if (text == value) {
            change(setup);
            return;
        }
    }
    std::fprintf(stderr, "%s: unknown value '%s'; using the default\n", name, value);
}

void model(SimKeyboardSetup& s, std::uint16_t productId, const char16_t* product, const char16_t* serial)
{
    s.productId = productId;
    s.product = product;
    s.serialNumber = serial;
}

} // namespace

SimKeyboardSetup simKeyboardFromEnvironment()
{
    using namespace std::chrono_literals;
    SimKeyboardSetup setup;
    apply("QOR_SIM_MODEL",
          {{"25", [](SimKeyboardSetup& s) { model(s, 0x1730, u"Vessa25", u"VS25-000123"); }},
           {"49", [](SimKeyboardSetup& s) { model(s, 0x1740, u"Vessa49", u"VS49-000123"); }},
           {"61", [](SimKeyboardSetup& s) { model(s, 0x1750, u"Vessa61", u"VS61-000123"); }}},
          setup);
    apply("QOR_SIM_MODE",
          {{"normal", [](SimKeyboardSetup& s) { s.startInDfuMode = false; }},
           {"dfu", [](SimKeyboardSetup& s) { s.startInDfuMode = true; }}},
          setup);
    apply("QOR_SIM_MANIFESTATION",
          {{"tolerant", [](SimKeyboardSetup& s) { s.manifestation = eManifestation::Tolerant; }},
           {"self-reset",
            [](SimKeyboardSetup& s) {
                s.manifestation = eManifestation::SelfReset;
                s.dfuModeAttributes &= static_cast<std::uint8_t>(~0x04);
            }}},
          setup);
    apply("QOR_SIM_FAULT",
          {{"none", [](SimKeyboardSetup&) {}},
           {"block-error", [](SimKeyboardSetup& s) { s.errorAtBlock = 100; }},
           {"unplug", [](SimKeyboardSetup& s) { s.unplugAtBlock = 100; }},
           {"short-status", [](SimKeyboardSetup& s) { s.shortStatusReply = true; }},
           {"slow-detach", [](SimKeyboardSetup& s) { s.detachToDfu = 3000ms; }},
           {"no-dfu-mode", [](SimKeyboardSetup& s) { s.resetIntoDfuAccepted = false; }},
           {"never-back", [](SimKeyboardSetup& s) { s.dfuToApp.reset(); }},
           {"wrong-version", [](SimKeyboardSetup& s) { s.postUpdateBcd = s.bcdDevice; }},
           {"open-denied", [](SimKeyboardSetup& s) { s.openDenied = true; }}},
          setup);
    return setup;
}

} // namespace platform::iokit
