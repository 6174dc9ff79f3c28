/*
 * Feeds raw pointer and key input into the headless display backend, then checks the AppKit-style
 * messages a recording view receives. SetUp builds an active application and a key window with one
 * tracked subview. Each table-driven test runs a list of cases against that single setup, clearing
 * the trace before each case. Window positions map to view coordinates by subtracting the view's
 * left edge and its top edge from the content's top, so (20,50) becomes (10,10). Key input shows
 * raw modifiers mapped to AppKit flags: Ctrl arrives as Command (0x100000), Super as Control
 * (0x40000), and Shift as 0x20000.
 */
#include "RecordingView.h"

#include <functional>

namespace appkit_test {
namespace {

using namespace std::chrono_literals;

// A 100 x 80 window; "view" covers x 10..50 and, from the content's top, y 40..70, with
// the tracking area the cocoa view uses (entered/exited, moved, cursor update, active in
// the active application, visible rectangle, during drags).
class DispatcherTest : public AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        Application::sharedApplication();
        Application::activate();
        // Per-view answers such as bTakesKeyEquivalents are reset, so a setting from one test
        // never reaches the next.
        answers() = {};
        m_window = Window::create({{100, 100}, {100, 80}}, WindowStyleMask::Titled | WindowStyleMask::Closable);
        // The window is kept alive after close, because TearDown closes it first and only then
        // releases it itself.
        Window::setReleasedWhenClosed(m_window, false);
        m_view = makeView("view", {{10, 10}, {40, 30}});
        View::addSubview(Window::contentView(m_window), m_view);
        // This drops the reference from makeView. From here on m_view is used as a plain pointer
        // and stays valid while the content view holds it.
        objc::release(m_view);
        View::addTrackingArea(m_view, {{}, 0x647, m_view});
        Window::makeKeyAndOrderFront(m_window);
        m_number = Window::windowNumber(m_window);
        // The trace is cleared so messages produced while setting up the window do not show up in
        // any expected list.
        trace().clear();
    }
    void TearDown() override
    {
        Window::close(m_window);
        objc::release(m_window);
        AppKitTest::TearDown();
    }

    id m_window = nullptr;
    id m_view = nullptr;
    NSInteger m_number = 0;
};

// Each case has a name for SCOPED_TRACE, a function that drives the backend with the window number
// and clock, and the exact trace it must give.
struct InputCase {
    const char* name;
    std::function<void(HeadlessBackend&, NSInteger, ManualClock&)> input;
    std::vector<std::string> expected;
};

TEST_F(DispatcherTest, PointerInputBecomesTheEventsAppKitWouldSend)
{
    const std::vector<InputCase> cases = {
        {"click",
         [](HeadlessBackend& d, NSInteger w, ManualClock&) { d.click(w, {20, 50}); },
         {"view mouseEntered: (10,10)", "view cursorUpdate: (10,10)", "view mouseDown: c1 (10,10)",
          "view mouseUp: c1 (10,10)"}},
        {"double click",
         [](HeadlessBackend& d, NSInteger w, ManualClock& c) {
             d.click(w, {20, 50});
             c.advance(300ms);
             // A second click 300 ms later and one pixel away counts as a double click (c2), and
             // the one-pixel move arrives first as mouseMoved.
             d.click(w, {21, 51});
         },
         {"view mouseEntered: (10,10)", "view cursorUpdate: (10,10)", "view mouseDown: c1 (10,10)",
          "view mouseUp: c1 (10,10)", "view mouseMoved: (11,11)", "view mouseDown: c2 (11,11)",
          "view mouseUp: c2 (11,11)"}},
        {"two clicks too slow for a double click",
         [](HeadlessBackend& d, NSInteger w, ManualClock& c) {
             d.click(w, {20, 50});
             // At 600 ms apart the second click starts a new count, c1.
             c.advance(600ms);
             d.click(w, {20, 50});
         },
         {"view mouseEntered: (10,10)", "view cursorUpdate: (10,10)", "view mouseDown: c1 (10,10)",
          "view mouseUp: c1 (10,10)", "view mouseDown: c1 (10,10)", "view mouseUp: c1 (10,10)"}},
        {"two quick clicks too far apart for a double click",
         [](HeadlessBackend& d, NSInteger w, ManualClock& c) {
             d.click(w, {20, 50});
             c.advance(100ms);
             // Quick but ten pixels apart, the click is also counted as c1. Together these cases
             // bound the double-click time and distance.
             d.click(w, {30, 60});
         },
         {"view mouseEntered: (10,10)", "view cursorUpdate: (10,10)", "view mouseDown: c1 (10,10)",
          "view mouseUp: c1 (10,10)", "view mouseMoved: (20,20)", "view mouseDown: c1 (20,20)",
          "view mouseUp: c1 (20,20)"}},
        {"drag out of the view and release",
         [](HeadlessBackend& d, NSInteger w, ManualClock&) {
             d.moveTo(w, {20, 50});
             d.press();
             d.moveTo(w, {80, 10});
             // The drag keeps going to the view that took the press, even outside it: exit comes
             // after the drag, and the release still reaches the view at (70,-30).
             d.release();
         },
         {"view mouseEntered: (10,10)", "view cursorUpdate: (10,10)", "view mouseDown: c1 (10,10)",
          "view mouseDragged: (70,-30)", "view mouseExited: (70,-30)", "view mouseUp: c1 (70,-30)"}},
        {"right click",
         [](HeadlessBackend& d, NSInteger w, ManualClock&) { d.click(w, {20, 50}, 1); },
         {"view mouseEntered: (10,10)", "view cursorUpdate: (10,10)", "view rightMouseDown: c1 (10,10)",
          "view rightMouseUp: c1 (10,10)"}},
        {"a press outside any view goes nowhere, its release too",
         [](HeadlessBackend& d, NSInteger w, ManualClock&) { d.click(w, {90, 5}); },
         {}},
        {"wheel up and left",
         [](HeadlessBackend& d, NSInteger w, ManualClock&) {
             d.moveTo(w, {30, 60});
             d.scroll(1, 1);
         },
         {"view mouseEntered: (20,20)", "view cursorUpdate: (20,20)", "view scrollWheel: (20,20)"}},
        {"leaving the window exits the view",
         [](HeadlessBackend& d, NSInteger w, ManualClock&) {
             d.moveTo(w, {30, 60});
             d.leave();
         },
         {"view mouseEntered: (20,20)", "view cursorUpdate: (20,20)", "view mouseExited: (20,20)"}},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        trace().clear();
        c.input(display(), m_number, m_clock);
        EXPECT_EQ(trace(), c.expected);
        // Leaving the window and advancing a second puts the next case outside the view and past
        // any double-click window, so each case starts with mouseEntered and a click count of 1.
        display().leave();
        m_clock.advance(1s);
    }
}

TEST_F(DispatcherTest, TrackingWaitsForTheApplicationToBeActive)
{
    Application::deactivate();
    display().moveTo(m_number, {20, 50});
    EXPECT_TRUE(trace().empty());
    display().focusIn(m_number);
    display().moveTo(m_number, {21, 50});
    // While inactive, the move at (20,50) gives nothing; after focusIn, moving to (21,50) is
    // tracked as (11,10).
    EXPECT_EQ(trace(), (std::vector<std::string>{"view mouseEntered: (11,10)", "view cursorUpdate: (11,10)"}));
}

TEST_F(DispatcherTest, KeysGoThroughKeyEquivalentsThenTheFirstResponder)
{
    display().click(m_number, {20, 50}); // makes the view first responder
    ASSERT_EQ(Window::firstResponder(m_window), m_view);
    const std::vector<InputCase> cases = {
        {"Ctrl+Q: a key equivalent first, then key-down with Command",
         [](HeadlessBackend& d, NSInteger, ManualClock&) {
             // Ctrl maps to Command, so the key first goes through performKeyEquivalent. Since no
             // one takes it, it then goes through keyDown, and the text system answers with noop:.
             d.setModifiers(RawModifier::Ctrl);
             d.typeKey("AD01");
         },
         {"view performKeyEquivalent: key 12", "view keyDown: key 12 flags 0x100000",
          "view doCommandBySelector: noop:", "view keyUp: key 12 flags 0x100000"}},
        {"a typed sharp s",
         [](HeadlessBackend& d, NSInteger, ManualClock&) { d.typeKey("AE11"); },
         {"view keyDown: key 27 flags 0x0", "view insertText:replacementRange: U+223",
          "view keyUp: key 27 flags 0x0"}},
        {"Shift+Tab",
         [](HeadlessBackend& d, NSInteger, ManualClock&) {
             d.setModifiers(RawModifier::Shift);
             // Pressing the Shift key itself is reported as flagsChanged before Tab, which arrives
             // as insertBacktab:.
             d.keyDown("LFSH");
             d.typeKey("TAB");
         },
         {"view flagsChanged: key 56 flags 0x20000", "view keyDown: key 48 flags 0x20000",
          "view doCommandBySelector: insertBacktab:", "view keyUp: key 48 flags 0x20000"}},
        {"Super+A is Control: no key equivalent pass",
         [](HeadlessBackend& d, NSInteger, ManualClock&) {
             // Only keyDown is used, so this case and the next record no keyUp.
             d.setModifiers(RawModifier::Super);
             d.keyDown("AC01");
         },
         {"view keyDown: key 0 flags 0x40000", "view doCommandBySelector: noop:"}},
        {"arrows, Home and the keypad's times by their key names",
         [](HeadlessBackend& d, NSInteger, ManualClock&) {
             // Arrow and Home keys carry the 0x800000 flag; the keypad key carries none and maps
             // to noop:.
             for (const char* name : {"UP", "DOWN", "LEFT", "HOME", "KPMU"})
                 d.keyDown(name);
         },
         {"view keyDown: key 126 flags 0x800000", "view doCommandBySelector: moveUp:",
          "view keyDown: key 125 flags 0x800000", "view doCommandBySelector: moveDown:",
          "view keyDown: key 123 flags 0x800000", "view doCommandBySelector: moveLeft:",
          "view keyDown: key 115 flags 0x800000", "view doCommandBySelector: moveToLeftEndOfLine:",
          "view keyDown: key 67 flags 0x0", "view doCommandBySelector: noop:"}},
        {"an unknown key is dropped",
         [](HeadlessBackend& d, NSInteger, ManualClock&) { d.typeKey("NOPE"); },
         {}},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        trace().clear();
        // Modifiers are cleared before each case so Ctrl, Shift or Super from the previous case
        // never carries over.
        display().setModifiers(0);
        c.input(display(), m_number, m_clock);
        EXPECT_EQ(trace(), c.expected);
    }
}

TEST_F(DispatcherTest, AKeyTakenAsAnEquivalentNeverArrivesAsKeyDown)
{
    display().click(m_number, {20, 50});
    trace().clear();
    // With this set the view takes the equivalent, and dispatch stops after performKeyEquivalent.
    answers().bTakesKeyEquivalents = true;
    display().setModifiers(RawModifier::Ctrl);
    display().keyDown("AD01");
    EXPECT_EQ(trace(), (std::vector<std::string>{"view performKeyEquivalent: key 12"}));
}

TEST_F(DispatcherTest, ModalRunsOnlyLetTheirWindowHaveInput)
{
    objc::StrongRef panel = objc::StrongRef::adopt(Window::create({{0, 0}, {50, 50}}, WindowStyleMask::Titled));
    // The panel stays alive after close, because the StrongRef owns it and closes it at the end.
    Window::setReleasedWhenClosed(panel.get(), false);
    cf::RunLoop::main().post(
        [this] {
            // This block is posted in ModalPanel mode so that it runs inside the modal loop. It
            // clicks the main window, which is not the modal one, and then stops the loop with 7.
            display().click(m_number, {20, 50});
            Application::stopModalWithCode(7);
        },
        cf::RunLoopMode::ModalPanel);
    EXPECT_EQ(Application::runModalForWindow(panel.get()), 7);
    // No mouseDown may reach the main window's view while the panel is modal.
    EXPECT_EQ(std::count_if(trace().begin(), trace().end(),
                            [](const std::string& line) { return line.find("mouseDown") != std::string::npos; }),
              0);
    Window::close(panel.get());
}

} // namespace
} // namespace appkit_test
