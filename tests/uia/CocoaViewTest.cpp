/*
 * Drives a window through a headless display backend and checks the events it receives.
 * InputWindow writes each input and paint event as a line into the shared seen() list and answers
 * handled or unhandled. The fixture installs a fake US key layout, creates the window from a fixed
 * record, focuses it and clears the log. The table test runs scripted input per case, then
 * compares the window's lines with the ids the fake application got after the window left them
 * unhandled. The other tests paint a picture, or call view methods directly through the
 * Objective-C runtime.
 */
#include "UiaFixture.h"

#include "platform/appkit/Array.h"
#include "platform/appkit/AttributedString.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/Window.h"
#include "platform/keyboard/FakeKeyLayout.h"
#include "platform/keyboard/KeyLayout.h"
#include "uia/CocoaWindowImpl.h"
#include "uia/DisplayManager.h"
#include "uia/EventIds.h"
#include "uia/Keys.h"
#include "uia/Window.h"
#include "uia/DeviceContext.h"
#include "uia/resources/Picture.h"

#include <functional>
#include <iomanip>
#include <sstream>

namespace {

using namespace appkit_test;
using namespace Qor::UIA;
using AppKitWindow = platform::appkit::Window;
namespace keyboard = platform::keyboard;
using platform::foundation::NSRange;

std::vector<std::string>& seen()
{
    // A function-local static shared by the window and the tests. SetUp and each table case clear
    // it.
    static std::vector<std::string> s_seen;
    return s_seen;
}

std::string hex(std::uint32_t v)
{
    std::ostringstream out;
    // Lowercase hex with a 0x prefix, so 81 gives "0x51".
    out << "0x" << std::hex << v;
    return out.str();
}

/// Writes the input events with their payloads; answers key-downs with Command (the
/// program's own shortcuts) as handled, everything else as unhandled.
class InputWindow final : public StandaloneWindow {
public:
    // Each line starts with the event id, followed by payload fields for the kinds listed. Other
    // ids go to MainWindow::onEvent unlogged.
    bool onEvent(std::uint32_t id, EventData* data) override
    {
        std::ostringstream line;
        line << id;
        bool handled = false;
        // The id range is checked before the cast, so only mouse events are read as
        // MouseEventData.
        if (id >= kEventMouseFirst && id <= kEventMouseLast) {
            const auto* m = static_cast<MouseEventData*>(data);
            line << " (" << m->pos.x << ',' << m->pos.y << ") m" << hex(m->modifiers);
            if (id == kEventMouseButton) {
                const auto* b = static_cast<MouseButtonEventData*>(data);
                line << " b" << b->button << " s" << b->state;
            } else if (id == kEventMouseWheel) {
                const auto* w = static_cast<MouseWheelEventData*>(data);
                line << " d" << w->delta << " a" << w->axis;
            }
        } else if (id == kEventKeyDown || id == kEventKeyUp) {
            const auto* k = static_cast<KeyEventData*>(data);
            line << " k" << hex(k->key) << " s" << hex(k->scan);
            if (id == kEventKeyDown)
                line << (k->firstPress ? " first" : " repeat");
            // Only a key-down with the Command bit is handled. In the Ctrl+Q case this holds for
            // the key-down, so the application receives only the key-up.
            handled = id == kEventKeyDown && (k->key & kKeyModCommand);
        } else if (id == kEventTextInsert) {
            line << " \"" << static_cast<TextEventData*>(data)->text << '"';
            // Text inserts count as handled only when a test sets handlesText.
            handled = handlesText;
        } else if (id == kEventWindowPaint) {
            const auto* paint = static_cast<PaintEventData*>(data);
            line << " (" << paint->x << ',' << paint->y << ' ' << paint->width << 'x' << paint->height << ')';
            // Draws only when a picture is set and the paint carries a context.
            if (picture && paint->context)
                paint->context->updateFromPicture(*picture, false);
        } else if (id == kEventTextMarked) {
            const auto* m = static_cast<MarkedTextEventData*>(data);
            line << " \"" << m->text << "\" " << m->caret;
        } else if (id == kEventModifierKeys) {
            line << " m" << hex(static_cast<ModifierEventData*>(data)->modifiers);
        } else {
            return MainWindow::onEvent(id, data);
        }
        seen().push_back(line.str());
        return handled;
    }
    // Not owned; a test must reset it before its picture goes out of scope.
    const Picture* picture = nullptr;
    bool handlesText = false;
};

WindowBase::CreateData updaterRecord()
{
    WindowBase::CreateData data;
    data.flags = 0x1;
    data.style = kWindowStyle::FixedSize;
    // The size matches the 627 x 335 picture of the paint test, so frame and picture line up pixel
    // for pixel.
    data.rect = {0, 0, 627, 335};
    return data;
}

class CocoaViewTest : public AppKitTest {
public:
    void SetUp() override
    {
        AppKitTest::SetUp();
        // The key path of a real display: key names through the layout seam.
        setKeyboardMapper(nullptr);
        // useLayout both installs the layout source and re-initialises Keys from the layout.
        useLayout(keyboard::FakeKeyLayout::us());
        Application::sharedApplication();
        // The application and DisplayManager are set up before the window is created, and the
        // window is auto-deleting.
        Application::activate();
        DisplayManager::init();
        m_window = new InputWindow();
        m_window->setAutoDelete(true);
        ASSERT_TRUE(m_window->create(updaterRecord()));
        m_window->show(true);
        // The headless display addresses windows by number, so focus is given through the number
        // taken from the OS handle.
        m_number = AppKitWindow::windowNumber(static_cast<id>(m_window->getOSHandle()));
        display().focusIn(m_number);
        m_window->setKeyFocus();
        // Events queued by creation and focus run here, and the log is cleared so none of them
        // reach a test.
        pump();
        seen().clear();
    }
    void TearDown() override
    {
        // Teardown runs in reverse order of setup: destroy and pump, then Keys, the layout source
        // and DisplayManager.
        m_window->destroy();
        pump();
        DetailKeysDeInit();
        keyboard::setKeyLayoutSource({});
        DisplayManager::deInit();
        AppKitTest::TearDown();
    }
    static void DetailKeysDeInit() { Qor::UIA::DETAIL::Keys::deInit(); }

    void useLayout(keyboard::FakeKeyLayout layout)
    {
        auto shared = std::make_shared<keyboard::FakeKeyLayout>(std::move(layout));
        // Each call of the source hands out a copy of one shared layout, and the lambda's
        // shared_ptr keeps that layout alive.
        keyboard::setKeyLayoutSource([shared] { return std::make_unique<keyboard::FakeKeyLayout>(*shared); });
        Qor::UIA::DETAIL::Keys::deInit();
        // deInit comes before init so that a later call, as in the German-style case, replaces the
        // earlier layout.
        Qor::UIA::DETAIL::Keys::init(shared.get());
    }

    uia_test::FakeApplication m_app;
    InputWindow* m_window = nullptr;
    NSInteger m_number = 0;
};

TEST_F(CocoaViewTest, RawInputBecomesNumberedEvents)
{
    using Script = std::function<void(CocoaViewTest&, HeadlessBackend&, NSInteger)>;
    // One scripted case: the lines the window logs, and the ids passed on to the application in
    // order.
    struct tCase {
        const char* name;
        Script script;
        std::vector<std::string> events;
        /// What the window left unhandled and the application received after it.
        std::vector<std::uint32_t> application;
    };
    const tCase cases[] = {
        {"click",
         [](CocoaViewTest&, HeadlessBackend& d, NSInteger w) { d.click(w, {10, 20}); },
         {"1004 (10,20) m0x0", "1000 (10,20) m0x0 b1 s1", "1000 (10,20) m0x0 b1 s2"},
         {}},
        {"double click",
         [](CocoaViewTest&, HeadlessBackend& d, NSInteger w) { d.click(w, {10, 20}, 0, 2); },
         {"1004 (10,20) m0x0", "1000 (10,20) m0x0 b1 s1", "1000 (10,20) m0x0 b1 s2",
          "1000 (10,20) m0x0 b1 s3", "1000 (10,20) m0x0 b1 s2"},
         {}},
        {"drag out of the view and release",
         [](CocoaViewTest&, HeadlessBackend& d, NSInteger w) {
             // Pressed inside the window and released at (700,340), outside its 627 x 335 area;
             // the expected lines show the release still reaches the window.
             d.moveTo(w, {600, 300});
             d.press();
             d.moveTo(w, {700, 340});
             d.release();
         },
         {"1004 (600,300) m0x0", "1000 (600,300) m0x0 b1 s1", "1001 (700,340) m0x0",
          "1005 (700,340) m0x0", "1000 (700,340) m0x0 b1 s2"},
         {}},
        {"wheel up and left",
         [](CocoaViewTest&, HeadlessBackend& d, NSInteger w) {
             d.moveTo(w, {5, 5});
             d.scroll(0, 1);
             d.scroll(1, 0);
             // scroll(16, 0, true) logs the same delta and axis as scroll(1, 0).
             d.scroll(16, 0, true);
         },
         {"1004 (5,5) m0x0", "1003 (5,5) m0x0 d800 a1", "1003 (5,5) m0x0 d333 a0",
          "1003 (5,5) m0x0 d333 a0"},
         {}},
        {"Control-click is a right click",
         [](CocoaViewTest&, HeadlessBackend& d, NSInteger w) {
             d.moveTo(w, {3, 4});
             // The Super modifier at press time turns the press into button 2, and the logged
             // modifiers stay 0x0.
             d.setModifiers(RawModifier::Super);
             d.press();
             d.release();
             d.setModifiers(0);
         },
         {"1004 (3,4) m0x0", "1000 (3,4) m0x0 b2 s1", "1000 (3,4) m0x0 b2 s2"},
         {}},
        {"Ctrl+Q",
         [](CocoaViewTest&, HeadlessBackend& d, NSInteger) {
             d.setModifiers(RawModifier::Ctrl);
             d.typeKey("AD01");
             d.setModifiers(0);
         },
         {"1100 k0x20000051 s0x51 first", "1101 k0x20000051 s0x51"},
         {kEventKeyUp}},
        {"Shift+Tab",
         [](CocoaViewTest&, HeadlessBackend& d, NSInteger) {
             d.setModifiers(RawModifier::Shift);
             d.typeKey("TAB");
             d.setModifiers(0);
         },
         {"1100 k0x10000003 s0x3 first", "1101 k0x10000003 s0x3"},
         {kEventKeyDown, kEventKeyUp}},
        {"sharp s on the German-style layout",
         [](CocoaViewTest& t, HeadlessBackend& d, NSInteger) {
             t.useLayout(keyboard::FakeKeyLayout::germanStyle());
             // The same key name gives a different key and a text insert once the German-style
             // layout is active.
             d.typeKey("AE11");
         },
         {"1100 k0xdf s0x2d first", "1102 \"\xC3\x9F\"", "1101 k0xdf s0x2d"},
         {kEventKeyDown, kEventTextInsert, kEventKeyUp}},
        {"marked text when scripted",
         [](CocoaViewTest&, HeadlessBackend& d, NSInteger) {
             using Step = InputSystem::CompositionStep;
             // The first key marks "ka" (logged with caret 2), and the second commits its text as
             // an insert.
             InputSystem::scriptComposition({{Step::Kind::Mark, u"ka", {1, 1}}, {Step::Kind::Commit, u"\u304B", {}}});
             d.typeKey("AC01");
             d.typeKey("AC01");
         },
         {"1100 k0x41 s0x41 first", "1104 \"ka\" 2", "1101 k0x41 s0x41", "1100 k0x41 s0x41 first",
          "1102 \"\xE3\x81\x8B\"", "1101 k0x41 s0x41"},
         {kEventKeyDown, kEventTextMarked, kEventKeyUp, kEventKeyDown, kEventTextInsert, kEventKeyUp}},
        {"auto-repeat and Escape",
         [](CocoaViewTest&, HeadlessBackend& d, NSInteger) {
             d.keyDown("ESC");
             // The second key-down is marked as a repeat and logged with " repeat".
             d.keyDown("ESC", true);
             d.keyUp("ESC");
         },
         {"1100 k0x1 s0x1 first", "1100 k0x1 s0x1 repeat", "1101 k0x1 s0x1"},
         {kEventKeyDown, kEventKeyDown, kEventKeyUp}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        seen().clear();
        m_app.events.clear();
        c.script(*this, display(), m_number);
        pump();
        EXPECT_EQ(seen(), c.events);
        EXPECT_EQ(m_app.events, c.application);
        // Leaving, moving the clock on one second and pumping again give each case the same
        // starting state.
        display().leave();
        m_clock.advance(std::chrono::seconds(1));
        pump();
    }
}

} // namespace

namespace {

TEST_F(CocoaViewTest, PaintRequestsDrawThePictureUpright)
{
    Picture picture;
    ASSERT_TRUE(picture.setSize(627, 335));
    // Each pixel holds y shifted by 8 and the low byte of x, so (300,200) holds 0xFF00C82C.
    for (int y = 0; y < 335; ++y)
        for (int x = 0; x < 627; ++x)
            picture.setPixelUC(x, y, 0xFF000000u | std::uint32_t(y) << 8 | std::uint32_t(x & 0xFF));
    m_window->picture = &picture;
    // The rect is left, top, right, bottom: {10,20,30,40} is painted as 20 x 20 at (10,20).
    m_window->getImpl()->invalidateRect({10, 20, 30, 40});
    pump();
    EXPECT_EQ(seen(), std::vector<std::string>{"1000002 (10,20 20x20)"});
    m_window->invalidate();
    pump();
    const auto* shown = display().window(m_number);
    ASSERT_EQ(shown->frame.width(), 627);
    // Comparing corners and an inner point with the picture shows row 0 drawn at the top, not
    // flipped.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{626, 0}, std::pair{0, 334}, std::pair{300, 200}})
        EXPECT_EQ(shown->frame.pixel(x, y), picture.getPixelUC(x, y)) << x << ',' << y;
    EXPECT_TRUE(writePng(shown->frame, "/tmp/uia-window-paint.png"));
    // Reset before the local picture is destroyed, since the window keeps only a pointer.
    m_window->picture = nullptr;
}

} // namespace

namespace {

TEST_F(CocoaViewTest, AKeyTheInputSystemAnswersWithoutTextIsNotHandled)
{
    // Two key-downs with no key-up between (a held key): the first inserts text the window
    // takes, the input system answers the second without any.
    using Step = InputSystem::CompositionStep;
    // The first key commits "x" and the second ends composition with no text.
    InputSystem::scriptComposition({{Step::Kind::Commit, u"x", {}}, {Step::Kind::Unmark, u"", {}}});
    m_window->handlesText = true;
    id view = static_cast<id>(m_window->getNSView());
    EventRecord key;
    key.type = EventType::KeyDown;
    key.windowNumber = m_number;
    key.characters = key.charactersIgnoringModifiers = u"a";
    const objc::SEL equivalent = objc::selector("performKeyEquivalent:");
    // The insert is taken by the window (handlesText is true), so the key counts as handled.
    EXPECT_TRUE(objc::send<bool>(view, equivalent, Event::create(key)));
    key.isARepeat = true;
    // The repeat produces no text, so it is not handled.
    EXPECT_FALSE(objc::send<bool>(view, equivalent, Event::create(key)));
    ASSERT_EQ(seen().size(), 3u);
    // The middle of the three lines is the text insert.
    EXPECT_EQ(seen()[1], "1102 \"x\"");
}

TEST_F(CocoaViewTest, MarkedTextTakesNoAttributesAndOffersNoText)
{
    id view = static_cast<id>(m_window->getNSView());
    id attributes = objc::send<id>(view, objc::selector("validAttributesForMarkedText"));
    EXPECT_TRUE(objc::isKindOf(attributes, objc::getClass("NSArray")));
    // An empty NSArray: marked text accepts no attributes.
    EXPECT_EQ(Array::count(attributes), 0u);

    const objc::SEL substring = objc::selector("attributedSubstringForProposedRange:actualRange:");
    NSRange actual{7, 7};
    id first = objc::send<id>(view, substring, NSRange{0, 5}, &actual);
    // Two calls with the same range are compared, to show a new object is made each time.
    id second = objc::send<id>(view, substring, NSRange{0, 5}, &actual);
    EXPECT_TRUE(objc::isKindOf(first, objc::getClass("NSAttributedString")));
    EXPECT_NE(first, second) << "a new one each time";
    // The substring is empty even though five characters were asked for.
    EXPECT_EQ(AttributedString::length(first), 0u);
}

} // namespace
