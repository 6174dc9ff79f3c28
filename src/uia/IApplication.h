/*
 * An interface of pure virtual calls through which a module drives its application: starting and
 * ending the run, posting calls to the main thread, a master timer timeout in milliseconds, and
 * delayed calls whose TimerHandle cancelTimer takes.
 */
#pragma once

#include "uia/TimerHandle.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace Qor::UIA {

class AppModule;

/// What a module drives its application through.
class IApplication {
public:
    virtual ~IApplication() {}
    virtual void setModuleOwner(AppModule* module) = 0;
    virtual int run() = 0;
    virtual bool init() = 0;
    virtual void deInit(bool initResult) = 0;
    virtual void postQuit() = 0;
    virtual void executeOnMainThread(std::function<void()> fn) = 0;
    virtual void setMasterTimerTimeout(std::uint32_t ms) = 0;
    [[nodiscard]] virtual std::uint32_t getMasterTimerTimeout() const = 0;
    virtual TimerHandle executeAfter(std::chrono::microseconds delay, std::function<void()> fn) = 0;
    virtual void cancelTimer(TimerHandle handle) = 0;
};

} // namespace Qor::UIA
