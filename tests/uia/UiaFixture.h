/*
 * Provides FakeApplication, an application link that installs itself on construction. It records
 * events, window events, quit requests and the window list for tests to inspect. Its public flags
 * set the answers: bMayQuit fills the query answer of event 10002, and bHandleWndEvents is
 * returned for every window event. bQuit is what isQuitRequested reports, and postQuit sets it.
 */
#pragma once

#include "platform/appkit/AppKitFixture.h"

#include "uia/ApplicationLink.h"
#include "uia/EventTarget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uia_test {

/// An application that records what reaches it and answers as a test says.
class FakeApplication final : public Qor::UIA::DETAIL::ApplicationLink {
public:
    FakeApplication() { install(this); }
    ~FakeApplication() override = default;

    // Every plain event is recorded and reported as unhandled.
    bool sendEvent(std::uint32_t id, Qor::UIA::EventData*) override
    {
        events.push_back(id);
        return false;
    }
    bool sendWndEvent(std::uint32_t id, Qor::UIA::EventData* data, Qor::UIA::WindowBase* window) override
    {
        wndEvents.push_back({id, window});
        // Only id 10002 with data gets an answer, and its data is read as a QueryEventData.
        if (id == 10002 && data)
            static_cast<Qor::UIA::QueryEventData*>(data)->answer = bMayQuit;
        return bHandleWndEvents;
    }
    void postQuit() override
    {
        // Counted so that a test can tell whether a quit was posted and how often.
        ++postQuits;
        bQuit = true;
    }
    [[nodiscard]] bool isQuitRequested() const override { return bQuit; }
    void setMainWindow(Qor::UIA::MainWindow* window) override { mainWindow = window; }
    [[nodiscard]] bool hasHighResolutionBacking() const override { return bHighResolution; }
    void addWindow(Qor::UIA::Window* window) override { windows.push_back(window); }
    void removeWindow(Qor::UIA::Window* window) override
    {
        // Removes only the first matching pointer; a window that is not listed is ignored.
        for (auto it = windows.begin(); it != windows.end(); ++it)
            if (*it == window) {
                windows.erase(it);
                return;
            }
    }

    struct tWndEvent {
        std::uint32_t id = 0;
        Qor::UIA::WindowBase* window = nullptr;
        // Defaulted so that vectors of these can be compared in EXPECT_EQ.
        bool operator==(const tWndEvent&) const = default;
    };
    std::vector<std::uint32_t> events;
    std::vector<tWndEvent> wndEvents;
    std::vector<Qor::UIA::Window*> windows;
    Qor::UIA::MainWindow* mainWindow = nullptr;
    int postQuits = 0;
    bool bQuit = false;
    bool bMayQuit = true;
    bool bHandleWndEvents = false;
    bool bHighResolution = false;
};

} // namespace uia_test
