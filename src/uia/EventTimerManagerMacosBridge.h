#pragma once

#include "uia/AbstractEventTimerManagerOsBridge.h"

#include <memory>

namespace Qor::UIA {

class CocoaNSTimerCallback;

/// The bridge onto the run loop of the thread that installs it (the main thread).
class EventTimerManagerMacosBridge final : public AbstractEventTimerManagerOsBridge {
public:
    using AbstractEventTimerManagerOsBridge::AbstractEventTimerManagerOsBridge;
    ~EventTimerManagerMacosBridge() override;

    void install(std::chrono::milliseconds interval) override;
    void deinstall() override;

    [[nodiscard]] bool isInstalled() const { return m_pCallback != nullptr; }

private:
    std::shared_ptr<CocoaNSTimerCallback> m_pCallback;
};

} // namespace Qor::UIA
