/*
 * Tests drag and drop in the windowing layer. It covers DragDropManager routing request, drop,
 * leave and finish events among targets and observer receivers, DropSource turning presses into
 * drags, and whole drags on the fake AppKit display that start in a DropWindow and end through
 * DraggingSession. Every DropTarget writes the events it gets into one shared log, seen(), so the
 * tests compare the exact order across targets. SetUp resets both managers, installs the windowing
 * delegate and activates the application before any window opens. TearDown destroys the windows
 * and pumps before the managers are reset and the delegate removed.
 */
#include "UiaFixture.h"

#include "gp/Application.h"
#include "platform/appkit/DraggingSession.h"
#include "platform/appkit/Window.h"
#include "uia/DisplayManager.h"
#include "uia/DragDropData.h"
#include "uia/DragDropManager.h"
#include "uia/DragEventData.h"
#include "uia/DropSource.h"
#include "uia/EventIds.h"
#include "uia/ExchangeData.h"
#include "uia/IDragDropDelegate.h"
#include "uia/InternalClipBoardFormat.h"
#include "uia/TextClipBoardFormat.h"
#include "uia/Window.h"

#include <memory>
#include <sstream>

namespace {

using namespace appkit_test;
using namespace Qor::UIA;
namespace GP = Qor::GP;
using AppKitWindow = platform::appkit::Window;
namespace DragOperation = platform::appkit::DragOperation;
using platform::appkit::DraggingSession;
using platform::appkit::Pasteboard;
using platform::appkit::PasteboardItem;

// One log shared by every DropTarget, so lines from different targets interleave in the order the
// events arrived; SetUp clears it for each test.
std::vector<std::string>& seen()
{
    static std::vector<std::string> s_seen;
    return s_seen;
}

/// Writes the drag events it gets as "<name> <id>[ o] e<effect>"; takes requests as told.
class DropTarget : public EventTarget {
public:
    explicit DropTarget(std::string name) : m_strName(std::move(name)) {}
    bool onEvent(std::uint32_t id, EventData* data) override { return record(id, data, false); }
    void onObserverEvent(std::uint32_t id, EventData* data) override { record(id, data, true); }

    /// What a request is answered with: the effect, and whether to name itself the target.
    std::int32_t answerEffect = 0;
    bool namesItself = true;
    // The verdict returned for a request; false makes the manager treat the request as refused.
    bool accepts = true;
    // Handed back in the request as observer receivers; the manager then sends them observer
    // copies of later events, logged with " o".
    std::vector<EventTarget*> receivers;
    /// The in-process payload seen with the last request or drop.
    DragDropData* payloadSeen = nullptr;

private:
    // Writes the line first, so observer copies are logged too, then returns false for them before
    // touching any state. Only direct requests and drops update payloadSeen, only requests get the
    // answer fields filled and return accepts, and every other direct event returns true.
    bool record(std::uint32_t id, EventData* data, bool observer)
    {
        std::ostringstream line;
        line << m_strName << ' ' << id << (observer ? " o" : "");
        if ((id == kEventDragDropRequest || id == kEventDragDropReceive) && data)
            line << " e" << static_cast<DragEventData*>(data)->dropEffect;
        if (id == kEventDragDropFinished && data)
            line << " r" << static_cast<DragDropFinishedEventData*>(data)->result;
        seen().push_back(line.str());
        if (observer)
            return false;
        if (id == kEventDragDropRequest || id == kEventDragDropReceive)
            payloadSeen = DNDDelegate::getInternalDragDropData(*static_cast<DragEventData*>(data));
        if (id != kEventDragDropRequest)
            return true;
        auto* request = static_cast<DragDropRequestEventData*>(data);
        request->dropEffect = answerEffect;
        request->target = namesItself ? this : nullptr;
        request->receivers = receivers;
        return accepts;
    }
    std::string m_strName;
};

/// A standalone window that takes drags as its drop target does; a request the target takes
/// names the window, the target the view hands the drag to.
class DropWindow final : public StandaloneWindow {
public:
    explicit DropWindow(std::string name) : drop(std::move(name)) {}
    // Ids in the kEventDragDropFirst to kEventDragDropLast range go to the embedded target; any
    // other id takes MainWindow's path.
    bool onEvent(std::uint32_t id, EventData* data) override
    {
        if (id < kEventDragDropFirst || id > kEventDragDropLast)
            return MainWindow::onEvent(id, data);
        const bool handled = drop.sendEvent(id, data);
        if (id == kEventDragDropRequest) {
            auto* request = static_cast<DragDropRequestEventData*>(data);
            // Replacing &drop with this makes the window the named target; answers that name no
            // target, or another one, pass through unchanged.
            if (request->target == &drop)
                request->target = this;
        }
        return handled;
    }
    DropTarget drop;
};

class AlwaysDraggable : public DropSource {
public:
    [[nodiscard]] bool canDragStart(const GP::Point&) const override { return draggable; }
    bool draggable = true;
};

// A bare DragDropData made concrete; the constructor argument is passed through unchanged.
class Payload : public DragDropData {
public:
    using DragDropData::DragDropData;
};

// Builds a drag pasteboard holding one item with the given bytes under the given type.
std::shared_ptr<Pasteboard> pasteboardWith(const std::string& type, std::vector<std::uint8_t> bytes)
{
    auto pasteboard = Pasteboard::createForDrag();
    auto item = std::make_shared<PasteboardItem>();
    item->setDataForType(std::move(bytes), type);
    pasteboard->writeObjects({item});
    return pasteboard;
}

std::shared_ptr<Pasteboard> textPasteboard()
{
    const std::string text = "Vessa";
    return pasteboardWith(platform::appkit::PasteboardTypes::kUTF8PlainText,
                          std::vector<std::uint8_t>(text.begin(), text.end()));
}

class DragDropTest : public AppKitTest {
protected:
    // The managers and the session are reset before the delegate is installed, and the application
    // is active and the displays initialised before any test opens a window.
    void SetUp() override
    {
        AppKitTest::SetUp();
        DragDropManager::resetForTests();
        DraggingSession::resetForTests();
        setDragDropDelegate(makeWindowingDragDropDelegate());
        Application::sharedApplication();
        Application::activate();
        DisplayManager::init();
        seen().clear();
    }
    void TearDown() override
    {
        for (DropWindow* window : m_windows)
            window->destroy();
        // Pumping lets the window destruction run before the session, the managers and the
        // delegate are torn down.
        pump();
        DraggingSession::resetForTests();
        DragDropManager::resetForTests();
        setDragDropDelegate(nullptr);
        DisplayManager::deInit();
        AppKitTest::TearDown();
    }

    DropWindow& open(const std::string& name, double left)
    {
        // Heap-allocated and auto-deleting, so destroy() frees it; each window is 200 × 100 with
        // its left edge at left, so windows opened at 0 and 300 do not overlap.
        auto* window = new DropWindow(name);
        window->setAutoDelete(true);
        WindowBase::CreateData data;
        data.flags = WindowBase::CreateData::kSizeGiven | WindowBase::CreateData::kPositionGiven;
        data.style = kWindowStyle::FixedSize;
        data.rect = {int(left), 0, int(left) + 200, 100};
        EXPECT_TRUE(window->create(data));
        window->show(true);
        pump();
        m_windows.push_back(window);
        return *window;
    }
    static NSInteger number(const WindowBase& window)
    {
        // The window number is how the fake display addresses clicks and drags to a window.
        return AppKitWindow::windowNumber(static_cast<id>(window.getOSHandle()));
    }
    /// Presses in the window (what a drag starts from) and starts an in-process drag of a copy.
    std::weak_ptr<DragDropData> startInternalDrag(DropWindow& source, int& finished)
    {
        // The click gives the drag a mouse event to start from; without one the drag ends at once,
        // as ADragThatCannotStartEndsAtOnce shows.
        display().click(number(source), {20, 20});
        auto payload = std::make_shared<Payload>(7);
        // The manager takes the only strong reference, and the weak copy lets a test check that
        // the payload is released when the drag ends. finished is captured by reference and must
        // outlive the drag.
        std::weak_ptr<DragDropData> weak = payload;
        DragDropManager::DoDragAsyncWithCallback(&source.drop, std::move(payload), DragDropSupport::eDropEffectCopy,
                                                 &source, nullptr, [&finished] { ++finished; });
        return weak;
    }

    uia_test::FakeApplication m_app;
    std::vector<DropWindow*> m_windows;
};

TEST_F(DragDropTest, RequestsDropsAndLeavesInOrder)
{
    auto pasteboard = textPasteboard();
    ExchangeData exchange({pasteboard});
    DropTarget a("A"), b("B"), observer("O");
    const auto request = [&](DropTarget& target) {
        DragDropRequestEventData data;
        data.exchange = &exchange;
        return DragDropManager::handleDragRequestEvent(nullptr, &data, &target);
    };

    // A named target with Move: the drop carries the effect, then the target leaves.
    a.answerEffect = 2;
    a.receivers = {&observer};
    EXPECT_TRUE(request(a));
    EXPECT_EQ(DragDropManager::getCurrentDragTarget(), &a);
    EXPECT_EQ(DragDropManager::getCurrentDropEffect(), 2u);
    // The drop goes to the current target with the effect it answered, and the observer gets a
    // copy. Afterwards both get their leave (1303) and the manager forgets them. A's request is
    // logged with e0, the effect as sent, while its drop shows e2, the effect it answered.
    DragDropReceiveEventData drop;
    drop.exchange = &exchange;
    EXPECT_TRUE(DragDropManager::handleDragReceiveEvent(&drop));
    EXPECT_EQ(seen(), (std::vector<std::string>{"A 1300 e0", "A 1301 e2", "O 1301 o e2", "A 1303", "O 1303 o"}));
    EXPECT_TRUE(DragDropManager::getObserverReceivers().empty());
    EXPECT_EQ(DragDropManager::getCurrentDragTarget(), nullptr);

    // "First receiver" takes it with effect 0: the drop asks nothing, the receiver still leaves.
    seen().clear();
    // With namesItself false the request names no target, so the first receiver, B, becomes the
    // current target with effect 0. B is also among the observers, which is why it logs a leave
    // twice.
    a.namesItself = false;
    a.answerEffect = std::int32_t(DragDropSupport::eDropEffectFirstReceiver);
    a.receivers = {&b, &observer};
    EXPECT_TRUE(request(a));
    EXPECT_EQ(DragDropManager::getCurrentDragTarget(), &b);
    EXPECT_EQ(DragDropManager::getCurrentDropEffect(), 0u);
    // With effect 0 the drop is declined and no drop event is sent to anyone.
    EXPECT_FALSE(DragDropManager::handleDragReceiveEvent(&drop));
    EXPECT_EQ(seen(), (std::vector<std::string>{"A 1300 e0", "B 1303", "B 1303 o", "O 1303 o"}));

    // From A to B: the request B takes sends A its leave; a refusal sends B its own.
    seen().clear();
    a.namesItself = b.namesItself = true;
    a.answerEffect = b.answerEffect = 1;
    a.receivers = b.receivers = {};
    EXPECT_TRUE(request(a));
    // B taking the drag from A makes A's leave come next. B's later refusal sends B its own leave
    // and leaves no current target, so the explicit leave below finds nobody and returns false.
    EXPECT_TRUE(request(b));
    b.accepts = false;
    EXPECT_FALSE(request(b));
    DragDropLeavedEventData leave;
    EXPECT_FALSE(DragDropManager::handleDragLeavedEvent(&leave));
    EXPECT_EQ(seen(), (std::vector<std::string>{"A 1300 e0", "B 1300 e0", "A 1303", "B 1300 e0", "B 1303"}));
}

TEST_F(DragDropTest, ATargetThatGoesAwayIsForgotten)
{
    auto pasteboard = textPasteboard();
    ExchangeData exchange({pasteboard});
    DropTarget a("A");
    // Held by unique_ptr so it can be destroyed while it is still listed as an observer receiver.
    auto gone = std::make_unique<DropTarget>("G");
    a.answerEffect = 1;
    a.receivers = {gone.get()};
    DragDropRequestEventData data;
    data.exchange = &exchange;
    EXPECT_TRUE(DragDropManager::handleDragRequestEvent(nullptr, &data, gone.get()));
    EXPECT_TRUE(DragDropManager::handleDragRequestEvent(nullptr, &data, &a));
    // Destroying a target removes it from the observer list at once, so the leave below reaches
    // only A, the current target, and returns true.
    gone.reset();
    EXPECT_TRUE(DragDropManager::getObserverReceivers().empty());
    DragDropLeavedEventData leave;
    EXPECT_TRUE(DragDropManager::handleDragLeavedEvent(&leave)); // nothing reaches the freed target
}

TEST_F(DragDropTest, FormatIdsCountUpFromTheSignature)
{
    // The signature is restored at the end so later tests keep theirs.
    const GP::FileTypeMacMagic previous = GP::Application::s_appSignature;
    GP::Application::setSignature(GP::FileTypeMacMagic("VsUp"));
    const std::uint32_t first = DragDropManager::registerFormat("widget.row");
    // With signature code c, "widget.row" gets c + 1 and "widget.cell" gets c + 2; registering a
    // name again returns the id it got first.
    EXPECT_EQ(first, GP::FileTypeMacMagic("VsUp").code + 1);
    EXPECT_EQ(DragDropManager::registerFormat("widget.cell"), first + 1);
    EXPECT_EQ(DragDropManager::registerFormat("widget.row"), first);
    GP::Application::setSignature(previous);
}

TEST_F(DragDropTest, APressBecomesADragOnlyWhenItMovesAwayInTime)
{
    // One mouse event: its id, position, button and state, the milliseconds to advance the manual
    // clock before it, and the state handleDropSourceMouseEvent must return.
    struct Step {
        std::uint32_t id;
        GP::Point pos;
        std::int32_t button, state;
        int advanceMs;
        std::int32_t expected;
    };
    struct Case {
        const char* name;
        bool draggable;
        std::uint32_t timeoutMs;
        std::vector<Step> steps;
    };
    // A move from (10, 10) to (12, 11) still only tracks, while (12, 12) starts the drag, and the
    // event after a start returns 0 again. With a 500 ms timeout, the move 100 ms after the press
    // only tracks, and the same position 400 ms later, 500 ms in all, starts the drag.
    const Case cases[] = {
        {"still within the distance", true, 0, {{1000, {10, 10}, 1, 1, 0, 1}, {1001, {12, 11}, 0, 0, 0, 1}}},
        {"beyond it starts the drag", true, 0,
         {{1000, {10, 10}, 1, 1, 0, 1}, {1001, {12, 12}, 0, 0, 0, 2}, {1001, {40, 40}, 0, 0, 0, 0}}},
        {"not before the timeout", true, 500,
         {{1000, {10, 10}, 1, 1, 0, 1}, {1002, {30, 30}, 0, 0, 100, 1}, {1002, {30, 30}, 0, 0, 400, 2}}},
        {"a plain press is never taken", false, 0, {{1000, {10, 10}, 1, 1, 0, 0}, {1001, {40, 40}, 0, 0, 0, 0}}},
        {"right button, release and double click", true, 0,
         {{1000, {10, 10}, 2, 1, 0, 0}, {1000, {10, 10}, 1, 2, 0, 0}, {1000, {10, 10}, 1, 3, 0, 0},
          {1001, {40, 40}, 0, 0, 0, 0}}},
        {"leaving forgets the press", true, 0,
         {{1000, {10, 10}, 1, 1, 0, 1}, {1005, {0, 0}, 0, 0, 0, 0}, {1001, {40, 40}, 0, 0, 0, 0}}},
        {"other ids keep the press", true, 0,
         {{1000, {10, 10}, 1, 1, 0, 1}, {1100, {0, 0}, 0, 0, 0, 0}, {1001, {40, 40}, 0, 0, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh source for each row, so no press carries over from the previous row.
        AlwaysDraggable source;
        source.draggable = c.draggable;
        source.setDragStartTimeout(c.timeoutMs);
        for (const Step& s : c.steps) {
            m_clock.advance(std::chrono::milliseconds(s.advanceMs));
            MouseButtonEventData data;
            data.pos = s.pos;
            data.button = s.button;
            data.state = s.state;
            EXPECT_EQ(source.handleDropSourceMouseEvent(s.id, &data, nullptr), s.expected) << s.id;
        }
    }
}

TEST_F(DragDropTest, AnInternalDragDropsInItsOwnWindowOnly)
{
    for (const bool sameWindow : {true, false}) {
        SCOPED_TRACE(sameWindow ? "same window" : "another window");
        DropWindow& source = open("S", 0);
        DropWindow& other = open("T", 300);
        source.drop.answerEffect = other.drop.answerEffect = 1;
        int finished = 0;
        std::weak_ptr<DragDropData> payload = startInternalDrag(source, finished);
        ASSERT_TRUE(DraggingSession::isRunning());
        EXPECT_TRUE(DragDropManager::isDragInProgress());
        EXPECT_EQ(DraggingSession::draggingFormation(), 1);
        EXPECT_EQ(DraggingSession::sourceOperationMask(), DragOperation::Copy);
        seen().clear();

        DropWindow& over = sameWindow ? source : other;
        // Over the source window the in-process drag is offered Copy and the drop succeeds; over
        // the other window it is answered None before any target is asked.
        const NSUInteger answer = display().dragTo(number(over), {50, 50});
        EXPECT_EQ(answer, sameWindow ? DragOperation::Copy : DragOperation::None);
        EXPECT_EQ(display().dropDrag(), sameWindow);
        if (sameWindow) {
            EXPECT_EQ(seen(), (std::vector<std::string>{"S 1300 e0", "S 1301 e1", "S 1303"}));
            // The drop target received the very object the test handed to the manager.
            EXPECT_EQ(source.drop.payloadSeen, payload.lock().get());
        } else {
            EXPECT_TRUE(seen().empty()) << "refused before anything is asked";
        }
        seen().clear();
        // Ending the session sends the source's target the finish event with its result, runs the
        // callback once and releases the payload, whether or not a drop took place.
        DraggingSession::end(sameWindow ? DragOperation::Copy : DragOperation::None);
        EXPECT_EQ(seen(), std::vector<std::string>{sameWindow ? "S 1304 r1" : "S 1304 r64"});
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(payload.expired());
        EXPECT_FALSE(DragDropManager::isDragInProgress());
        // Destroyed here and removed from m_windows, so TearDown does not destroy them a second
        // time.
        for (DropWindow* window : m_windows)
            window->destroy();
        pump();
        m_windows.clear();
    }
}

TEST_F(DragDropTest, AForgedInternalDragIsRefused)
{
    // Each row drags the bytes of an internal drag in from outside: another number than the
    // running drag's, or another process's token.
    struct Case {
        const char* name;
        bool oursRuns;
        std::uint64_t number; ///< added to the running drag's number (or taken as it is)
        bool otherProcess;
        NSUInteger answer;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"this process's token, but no drag of ours runs", false, 1, false, DragOperation::None, {}},
        {"another number while one of ours runs", true, 1, false, DragOperation::None, {}},
        {"another process's bytes: no internal drag at all", false, 1, true, DragOperation::Copy, {"W 1300 e0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropWindow& window = open("W", 0);
        window.drop.answerEffect = 1;
        int finished = 0;
        std::uint64_t forged = c.number;
        if (c.oursRuns) {
            startInternalDrag(window, finished);
            ExchangeData running({DraggingSession::pasteboard()});
            InternalClipBoardFormat ours;
            ASSERT_TRUE(running.getFormat(ours));
            // Adding 1 to the running drag's payload number gives bytes that name a drag other
            // than the one running.
            forged += ours.getValue().payload;
        }
        InternalClipBoardFormat internal;
        internal.setValue({forged, 0});
        // The raw bytes are exactly what InternalClipBoardFormat writes, placed under its own
        // pasteboard type, so only the number or the first byte differs from a real internal drag.
        std::vector<std::uint8_t> bytes(InternalClipBoardFormat::kRawDataSize);
        internal.writeRawData(bytes.data());
        // Inverting the first byte is how the third row makes the bytes another process's, as the
        // row's name says.
        if (c.otherProcess)
            bytes[0] ^= 0xFF;
        Payload stale(1);
        // A stale pointer planted before the drag, so a request that reaches the target must
        // visibly overwrite it.
        window.drop.payloadSeen = &stale;
        seen().clear();
        const std::string type = InternalClipBoardFormat::FormatHandle().type();
        EXPECT_EQ(display().dragTo(number(window), {50, 50}, pasteboardWith(type, bytes), DragOperation::Copy),
                  c.answer);
        EXPECT_EQ(seen(), c.seen);
        // When the outside drag is asked about, it arrives without an in-process payload.
        if (!c.seen.empty()) {
            EXPECT_EQ(window.drop.payloadSeen, nullptr) << "asked, without the payload";
        }
        // exitDrag ends the hovering before the session and the windows go, for every row.
        display().exitDrag();
        if (c.oursRuns)
            DraggingSession::end(DragOperation::None);
        for (DropWindow* w : m_windows)
            w->destroy();
        pump();
        m_windows.clear();
    }
}

TEST_F(DragDropTest, ADragCancelledMidwayLeavesNothingBehind)
{
    DropWindow& source = open("S", 0);
    source.drop.answerEffect = 1;
    DropTarget observer("O");
    source.drop.receivers = {&observer};
    int finished = 0;
    std::weak_ptr<DragDropData> payload = startInternalDrag(source, finished);
    seen().clear();
    // The source window answers Copy, which makes it the current target with the observer as its
    // receiver.
    EXPECT_EQ(display().dragTo(number(source), {50, 50}), DragOperation::Copy);
    // Leaving without a drop sends the leave to the target and the observer; ending with None then
    // logs the finish line, and all drag state is cleared.
    display().exitDrag();
    DraggingSession::end(DragOperation::None);
    EXPECT_EQ(seen(), (std::vector<std::string>{"S 1300 e0", "S 1303", "O 1303 o", "S 1304 r64"}));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(payload.expired());
    EXPECT_EQ(DragDropManager::getCurrentDragTarget(), nullptr);
    EXPECT_TRUE(DragDropManager::getObserverReceivers().empty());
    EXPECT_FALSE(DraggingSession::isRunning());
}

TEST_F(DragDropTest, ADragThatCannotStartEndsAtOnce)
{
    // No view saw a mouse event: nothing to drag from.
    DropTarget receiver("R");
    int finished = 0;
    auto payload = std::make_shared<Payload>(7);
    std::weak_ptr<DragDropData> weak = payload;
    // No view saw a mouse event and no source window is given, so the drag cannot start: the
    // receiver gets the finish event with result 0, and the callback runs before the call returns.
    DragDropManager::DoDragAsyncWithCallback(&receiver, std::move(payload), DragDropSupport::eDropEffectCopy,
                                             nullptr, nullptr, [&] { ++finished; });
    EXPECT_EQ(seen(), std::vector<std::string>{"R 1304 r0"});
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(DragDropManager::isDragInProgress());

    // A text drag from a window: its pasteboard holds the text.
    DropWindow& window = open("W", 0);
    display().click(number(window), {20, 20});
    TextClipBoardFormat text;
    text.setValue("Vessa");
    // DoDragAsync takes the format itself and writes it to the session's pasteboard; the allowed
    // Copy and Move effects become the session's Copy | Move mask.
    DragDropManager::DoDragAsync(text, DragDropSupport::eDropEffectCopy | DragDropSupport::eDropEffectMove, nullptr,
                                 [&] { ++finished; });
    ASSERT_TRUE(DraggingSession::isRunning());
    EXPECT_EQ(DraggingSession::sourceOperationMask(), DragOperation::Copy | DragOperation::Move);
    ExchangeData exchange({DraggingSession::pasteboard()});
    TextClipBoardFormat read;
    EXPECT_TRUE(exchange.getFormat(read));
    EXPECT_EQ(read.getValue(), "Vessa");
    DraggingSession::end(DragOperation::Move);
    // The count is cumulative: one from the drag that could not start, one from this one.
    EXPECT_EQ(finished, 2);
}

} // namespace
