#include "uia/EventIds.h"
#include "uia/EventTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Qor::UIA;

/// A window-like target: handles sizes, refuses to close, passes the rest on.
class Window : public EventTarget {
public:
    explicit Window(std::vector<std::string>& log) : m_log(log) {}

    bool onEvent(std::uint32_t id, EventData* data) override
    {
        switch (id) {
        case kEventWindowSize:
            m_log.push_back("window:size");
            return true;
        case kEventWindowMayClose:
            m_log.push_back("window:refuse");
            static_cast<QueryEventData*>(data)->answer = false;
            return true;
        default:
            return EventTarget::onEvent(id, data);
        }
    }

protected:
    std::vector<std::string>& m_log;
};

/// A main window on top: takes commands and keys, falls back to the window for the rest.
class MainWindow : public Window {
public:
    using Window::Window;

    bool onEvent(std::uint32_t id, EventData* data) override
    {
        if (id == kEventCommand && static_cast<CommandEventData*>(data)->command == 0x71756974) {
            m_log.push_back("main:quit");
            return true;
        }
        if (id == kEventKeyDown) {
            m_log.push_back("main:key " + std::to_string(static_cast<KeyEventData*>(data)->key));
            return static_cast<KeyEventData*>(data)->firstPress;
        }
        return Window::onEvent(id, data);
    }
    void onObserverEvent(std::uint32_t id, EventData*) override { m_log.push_back("main:observe " + std::to_string(id)); }
};

TEST(EventTarget, EventsRunDownTheChainOfHandlers)
{
    CommandEventData quit;
    quit.command = 0x71756974;
    CommandEventData about;
    about.command = 0x61626F75;
    KeyEventData key;
    key.key = 0x41;
    key.firstPress = true;
    KeyEventData repeat = key;
    repeat.firstPress = false;
    QueryEventData mayClose;
    QueryEventData mayQuit;
    EventData none;

    struct tCase {
        const char* name;
        std::uint32_t id;
        EventData* data;
        bool handled;
        std::vector<std::string> log;
    };
    const tCase cases[] = {
        {"handled at the top", kEventCommand, &quit, true, {"main:quit"}},
        {"unhandled command", kEventCommand, &about, false, {}},
        {"a key, first press", kEventKeyDown, &key, true, {"main:key 65"}},
        {"a repeat, refused", kEventKeyDown, &repeat, false, {"main:key 65"}},
        {"handled by the base", kEventWindowSize, &none, true, {"window:size"}},
        {"handled by nobody", kEventAppActivated, &none, false, {}},
        {"a query refused", kEventWindowMayClose, &mayClose, true, {"window:refuse"}},
        {"a query not answered", kEventAppMayQuit, &mayQuit, false, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        MainWindow target(log);
        EXPECT_EQ(target.sendEvent(c.id, c.data), c.handled);
        EXPECT_EQ(log, c.log);
    }
    EXPECT_FALSE(mayClose.answer);
    EXPECT_TRUE(mayQuit.answer); // nobody answered: the quit goes ahead
}

TEST(EventTarget, BaseTargetHandlesNothingAndObserverEventsReachTheObserverHandler)
{
    EventTarget base;
    EventData none;
    for (std::uint32_t id : {kEventTimer, kEventMouseButton, kEventCommand, kEventWindowPaint, 42u})
        EXPECT_FALSE(base.sendEvent(id, &none)) << id;
    base.sendObserverEvent(kEventDragDropFinished, &none);

    std::vector<std::string> log;
    MainWindow target(log);
    target.sendObserverEvent(kEventDragDropReceive, &none);
    EXPECT_EQ(log, std::vector<std::string>{"main:observe 1301"});
}

TEST(EventIds, OnlyEventsWithoutRecordsTravelWithoutPayload)
{
    for (std::uint32_t id : {kEventAppActivated, kEventAppDeactivated, kEventAppDisplaysChanged, kEventWindowCreated,
                             kEventWindowDestroyed, kEventWindowWillShow, 20000u})
        EXPECT_FALSE(eventCarriesPayload(id)) << id;
    for (std::uint32_t id : {kEventTimer, kEventMouseButton, kEventKeyDown, kEventCommand, kEventMenuWillOpen,
                             kEventDragDropFinished, kEventAppMayQuit, kEventAppOpenFile, kEventAppOpenURL,
                             kEventWindowPaint, kEventWindowMayClose, kEventWindowIdealSize, kEventWindowSizeLimits,
                             kEventWindowBackingScale})
        EXPECT_TRUE(eventCarriesPayload(id)) << id;
}

} // namespace
