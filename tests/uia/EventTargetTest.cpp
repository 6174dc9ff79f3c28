/*
 * Checks how events travel: a window's impl sends an event first to the window's onEvent and, when
 * toApplication is set and the event is left unhandled, on to the application, with both writing
 * into the shared trace(). The cases show which events stop at the window, which go on, and how
 * queries are answered when the application refuses or nobody replies. It also checks that a bare
 * EventTarget handles nothing, that observer events reach only onObserverEvent, and which event
 * ids carry a data record.
 */
#include "ApplicationFixture.h"

#include "uia/EventIds.h"
#include "uia/EventTarget.h"
#include "uia/Window.h"
#include "uia/WindowImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qor::UIA {
namespace {

/// The updater's kind of window: takes key-downs on their first press and the size, leaves the
/// rest to its base, the project's main window.
class ChainWindow final : public StandaloneWindow {
public:
    // Logs every id, handles only first key presses and the size event, and leaves the rest to
    // MainWindow, so repeats, key-ups and text go on to the application.
    bool onEvent(std::uint32_t id, EventData* data) override
    {
        trace().push_back("window " + std::to_string(id));
        if (id == kEventKeyDown)
            return static_cast<KeyEventData*>(data)->firstPress;
        if (id == kEventWindowSize)
            return true;
        return MainWindow::onEvent(id, data);
    }
};

using EventChainTest = ApplicationTest;

TEST_F(EventChainTest, EventsRunFromTheWindowToTheApplication)
{
    // Created with a given size only; the pump lets creation complete before any event is sent.
    auto window = std::make_unique<ChainWindow>();
    WindowBase::CreateData create;
    create.flags = WindowBase::CreateData::kSizeGiven;
    create.style = kWindowStyle::FixedSize;
    create.rect = {0, 0, 300, 200};
    ASSERT_TRUE(window->create(create));
    pump();

    KeyEventData key;
    key.key = 0x41;
    key.firstPress = true;
    KeyEventData repeat = key;
    repeat.firstPress = false;
    TextEventData text;
    text.text = "a";
    QueryEventData mayClose;
    QueryEventData mayQuit;
    EventData none;

    struct tCase {
        const char* name;
        std::uint32_t id;
        EventData* data;
        bool toApplication; ///< as the view sends keys and text
        bool handled;
        std::vector<std::string> log;
    };
    // Each log is the trace of one sendEvent, so a single window line means the chain stopped
    // there. The close query is handled and reaches the application even though toApplication is
    // false.
    const tCase cases[] = {
        {"a key the window takes", kEventKeyDown, &key, true, true, {"window 1100"}},
        {"a repeat it leaves goes on", kEventKeyDown, &repeat, true, false, {"window 1100", "app 1100"}},
        {"a key-up goes on", kEventKeyUp, &key, true, false, {"window 1101", "app 1101"}},
        {"text goes on", kEventTextInsert, &text, true, false, {"window 1102", "app 1102"}},
        {"a window event stays with the window", kEventWindowSize, &none, false, true, {"window 1000003"}},
        {"handled by nobody", kEventAppActivated, &none, false, false, {"window 10000"}},
        {"the close asks the application", kEventWindowMayClose, &mayClose, false, true,
         {"window 1000012", "app 10002"}},
        {"a query nobody answers", kEventAppMayQuit, &mayQuit, false, false, {"window 10002"}},
    };
    // Makes the application refuse, and the close case's query then carries that refusal.
    app().m_bMayQuit = false;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        trace().clear();
        EXPECT_EQ(window->getImpl()->sendEvent(c.id, c.data, c.toApplication), c.handled);
        EXPECT_EQ(trace(), c.log);
    }
    EXPECT_FALSE(mayClose.answer) << "the application's refusal reaches the query";
    EXPECT_TRUE(mayQuit.answer) << "nobody answered: the quit goes ahead";
    // Destroyed and pumped before the fixture tears down the application.
    window.reset();
    pump();
}

/// Takes observer events into the trace.
class Observer final : public EventTarget {
public:
    void onObserverEvent(std::uint32_t id, EventData*) override { trace().push_back("observe " + std::to_string(id)); }
};

TEST(EventTarget, BaseTargetHandlesNothingAndObserverEventsReachTheObserverHandler)
{
    EventTarget base;
    EventData none;
    // 42 is an arbitrary id; the base returns false for it as for the known ones.
    for (std::uint32_t id : {kEventTimer, kEventMouseButton, kEventCommand, kEventWindowPaint, 42u})
        EXPECT_FALSE(base.sendEvent(id, &none)) << id;
    // With no observer handler overridden, this has no visible effect; it only has to return
    // without failing.
    base.sendObserverEvent(kEventDragDropFinished, &none);

    trace().clear();
    Observer target;
    // Observer overrides only onObserverEvent, so a direct event goes unhandled.
    EXPECT_FALSE(target.sendEvent(kEventDragDropReceive, &none));
    target.sendObserverEvent(kEventDragDropReceive, &none);
    EXPECT_EQ(trace(), std::vector<std::string>{"observe 1301"});
}

TEST(EventIds, OnlyEventsWithoutRecordsTravelWithoutPayload)
{
    // 20000, an id outside the listed ones, is treated as carrying no record.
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
} // namespace Qor::UIA
