/*
 * Keeps the process's one installed display backend and a table of backend factories by name, and
 * picks a backend from the QOR_DISPLAY and DISPLAY settings. chooseDisplayBackend finds the name
 * in the table and calls its factory. Only when the factory returns a backend does it replace the
 * installed one through setDisplayBackend. Both stores are function-local statics made on first
 * use, so registration can come before any choice.
 */
#include "platform/appkit/DisplayBackend.h"

#include "platform/appkit/HeadlessBackend.h"

#include <cstdlib>
#include <map>
#include <utility>
#include <string>

namespace platform::appkit {
namespace {

std::unique_ptr<DisplayBackend>& installed()
{
    static std::unique_ptr<DisplayBackend> s_backend;
    return s_backend;
}

std::map<std::string, DisplayBackendFactory>& factories()
{
    // Only the headless backend is built in; any other name, x11 included, fails with
    // UnknownBackend unless its factory was registered first.
    static std::map<std::string, DisplayBackendFactory> s_factories{
        {"headless", [] { return std::unique_ptr<DisplayBackend>(std::make_unique<HeadlessBackend>()); }}};
    return s_factories;
}

} // namespace

DisplayBackend::~DisplayBackend() = default;

DisplayBackend* displayBackend()
{
    return installed().get();
}

std::unique_ptr<DisplayBackend> setDisplayBackend(std::unique_ptr<DisplayBackend> backend)
{
    // std::exchange hands the old backend back to the caller, who decides its lifetime; passing
    // null uninstalls, and displayBackend() then returns null.
    return std::exchange(installed(), std::move(backend));
}

void registerDisplayBackend(std::string name, DisplayBackendFactory factory)
{
    // A second registration under the same name replaces the earlier factory.
    factories()[std::move(name)] = std::move(factory);
}

const char* toString(DisplayChoiceError error)
{
    switch (error) {
    case DisplayChoiceError::None: return "no error";
    case DisplayChoiceError::NoDisplay: return "no display: DISPLAY is not set (set QOR_DISPLAY=headless to run without one)";
    case DisplayChoiceError::UnknownBackend: return "QOR_DISPLAY names a display backend this build does not have";
    case DisplayChoiceError::BackendFailed: return "the display backend could not connect to the display";
    }
    return "unknown error";
}

DisplayChoiceError chooseDisplayBackend()
{
    return chooseDisplayBackend(std::getenv("QOR_DISPLAY"), std::getenv("DISPLAY"));
}

DisplayChoiceError chooseDisplayBackend(const char* qorDisplay, const char* display)
{
    // Null and empty QOR_DISPLAY both count as unset: for example ("", ":0") picks x11, while ("",
    // "") returns NoDisplay.
    std::string name = qorDisplay && *qorDisplay ? qorDisplay : "";
    if (name.empty()) {
        if (!display || !*display)
            return DisplayChoiceError::NoDisplay;
        name = "x11";
    }
    auto it = factories().find(name);
    if (it == factories().end())
        return DisplayChoiceError::UnknownBackend;
    std::unique_ptr<DisplayBackend> backend = it->second();
    // A factory reports a failed connection by returning null, and the previously installed
    // backend then stays in place.
    if (!backend)
        return DisplayChoiceError::BackendFailed;
    setDisplayBackend(std::move(backend));
    return DisplayChoiceError::None;
}

} // namespace platform::appkit
