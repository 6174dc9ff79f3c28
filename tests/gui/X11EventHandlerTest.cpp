// The X11 event handlers against a fake port: no X server, events as another client may send
// them.
#include "platform/appkit/x11/X11EventHandler.h"
#include "support/FakeX11EventPort.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

// Xlib last: its macros (None, Bool, FocusIn) would break the headers above.
#include <X11/Xlib.h>

namespace gui_test {
namespace {

using platform::appkit::RawWindowEvent;
using platform::appkit::x11::X11EventHandler;
using testing_support::FakeX11EventPort;

constexpr unsigned long kFixedX = 0x101, kResizableX = 0x102;
constexpr int kStrip = 20;

class X11EventHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { addWindows(); }

    /// A fixed window with the menu strip and a resizable one, at their first sizes.
    void addWindows()
    {
        m_port.addWindow(1, kFixedX, 627, 335 + kStrip, false, kStrip);
        m_port.addWindow(2, kResizableX, 400, 300, true);
    }

    static XEvent configure(unsigned long xid, bool sent, int x, int y, int width, int height)
    {
        XEvent event{};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.send_event = sent;
        event.xconfigure.event = event.xconfigure.window = xid;
        event.xconfigure.x = x;
        event.xconfigure.y = y;
        event.xconfigure.width = width;
        event.xconfigure.height = height;
        return event;
    }

    FakeX11EventPort m_port;
    X11EventHandler m_handler{m_port};
};

// A size that is not the window's own is believed only for a window that may change its
// size, and never beyond the screen; the server is told again when it has another size.
TEST_F(X11EventHandlerTest, ConfigureKeepsFixedWindowsAndBoundsTheOthers)
{
    struct Case {
        const char* what;
        unsigned long xid;
        bool sent;
        int x, y, width, height;
        std::optional<RawWindowEvent::Kind> delivered;
        double contentWidth, contentHeight; ///< of the delivered rectangle
        std::optional<std::pair<int, int>> askedAgain;
        int recordWidth, recordHeight;
    };
    const Case cases[] = {
        {"fixed, what we asked for", kFixedX, false, 100, 100, 627, 355, std::nullopt, 0, 0, std::nullopt, 627, 355},
        {"fixed, moved", kFixedX, false, 130, 140, 627, 355, RawWindowEvent::Kind::Move, 627, 335, std::nullopt, 627,
         355},
        {"fixed, resized by another client", kFixedX, false, 100, 100, 32767, 32767, std::nullopt, 0, 0,
         std::pair{627, 355}, 627, 355},
        {"fixed, a size sent by another client", kFixedX, true, 100, 100, 65535, 65535, std::nullopt, 0, 0,
         std::nullopt, 627, 355},
        {"fixed, sent: moved, the size ignored", kFixedX, true, 5, 6, 1, 1, RawWindowEvent::Kind::Move, 627, 335,
         std::nullopt, 627, 355},
        {"resizable, within the screen", kResizableX, false, 100, 100, 500, 450, RawWindowEvent::Kind::Resize, 500,
         450, std::nullopt, 500, 450},
        {"resizable, beyond the screen", kResizableX, false, 100, 100, 32767, 32767, RawWindowEvent::Kind::Resize,
         1280, 1024, std::pair{1280, 1024}, 1280, 1024},
        {"resizable, sent beyond the screen", kResizableX, true, 100, 100, 65535, 65535,
         RawWindowEvent::Kind::Resize, 1280, 1024, std::nullopt, 1280, 1024},
        {"resizable, no size at all", kResizableX, false, 100, 100, 0, -5, RawWindowEvent::Kind::Resize, 1, 1,
         std::pair{1, 1}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addWindows();
        m_port.windowEvents.clear();
        m_port.restores.clear();
        const XEvent event = configure(c.xid, c.sent, c.x, c.y, c.width, c.height);
        m_handler.handle(event);
        const auto number = c.xid == kFixedX ? 1 : 2;
        if (c.delivered) {
            ASSERT_EQ(m_port.windowEvents.size(), 1u);
            EXPECT_EQ(m_port.windowEvents[0].kind, *c.delivered);
            EXPECT_EQ(m_port.windowEvents[0].window, number);
            EXPECT_EQ(m_port.windowEvents[0].rect.size.width, c.contentWidth);
            EXPECT_EQ(m_port.windowEvents[0].rect.size.height, c.contentHeight);
        } else {
            EXPECT_TRUE(m_port.windowEvents.empty());
        }
        if (c.askedAgain) {
            ASSERT_EQ(m_port.restores.size(), 1u);
            EXPECT_EQ(m_port.restores[0].width, c.askedAgain->first);
            EXPECT_EQ(m_port.restores[0].height, c.askedAgain->second);
        } else {
            EXPECT_TRUE(m_port.restores.empty());
        }
        ASSERT_NE(m_port.record(number), nullptr);
        EXPECT_EQ(m_port.record(number)->width, c.recordWidth);
        EXPECT_EQ(m_port.record(number)->height, c.recordHeight);
    }
}

// The server's news from before the last geometry the backend asked for are overtaken by it,
// whatever they say; news from after it count.
TEST_F(X11EventHandlerTest, ConfigureFromBeforeTheLastRequestIsOldNews)
{
    platform::appkit::x11::X11WindowRecord& w = m_port.addWindow(3, 0x103, 400, 300, true);
    w.configureSerial = 50;
    XEvent event = configure(0x103, false, 10, 10, 200, 100);
    event.xconfigure.serial = 49;
    m_handler.handle(event);
    EXPECT_TRUE(m_port.windowEvents.empty());
    EXPECT_TRUE(m_port.restores.empty());
    EXPECT_EQ(w.width, 400);
    event.xconfigure.serial = 50;
    m_handler.handle(event);
    ASSERT_EQ(m_port.windowEvents.size(), 1u);
    EXPECT_EQ(m_port.windowEvents[0].kind, RawWindowEvent::Kind::Resize);
    EXPECT_EQ(w.width, 200);
}

// An exposed rectangle is drawn again only where it lies inside the window, whatever it says.
TEST_F(X11EventHandlerTest, ExposeDrawsOnlyInsideTheWindow)
{
    struct Case {
        const char* what;
        int x, y, width, height;
        std::optional<FakeX11EventPort::tRect> put; ///< in content pixels
        bool strip;
    };
    const Case cases[] = {
        {"inside the content", 10, 30, 50, 40, FakeX11EventPort::tRect{1, 10, 10, 50, 40}, false},
        {"over the strip", 0, 0, 627, 30, FakeX11EventPort::tRect{1, 0, -20, 627, 30}, true},
        {"beyond the edges", -100, -100, 100000, 100000, FakeX11EventPort::tRect{1, 0, -20, 627, 355}, true},
        {"far outside", INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX, std::nullopt, false},
        {"far before", INT_MIN, INT_MIN, INT_MAX, INT_MAX, std::nullopt, false},
        {"negative size", 10, 30, -50, -40, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_port.puts.clear();
        m_port.stripPaints = 0;
        XEvent event{};
        event.xexpose.type = Expose;
        event.xexpose.send_event = True;
        event.xexpose.window = kFixedX;
        event.xexpose.x = c.x;
        event.xexpose.y = c.y;
        event.xexpose.width = c.width;
        event.xexpose.height = c.height;
        m_handler.handle(event);
        if (c.put) {
            ASSERT_EQ(m_port.puts.size(), 1u);
            EXPECT_EQ(m_port.puts[0].x, c.put->x);
            EXPECT_EQ(m_port.puts[0].y, c.put->y);
            EXPECT_EQ(m_port.puts[0].width, c.put->width);
            EXPECT_EQ(m_port.puts[0].height, c.put->height);
        } else {
            EXPECT_TRUE(m_port.puts.empty());
        }
        EXPECT_EQ(m_port.stripPaints, c.strip ? 1 : 0);
    }
}

// Only the window manager's protocol message with the delete atom is a close request.
TEST_F(X11EventHandlerTest, OnlyTheDeleteProtocolAsksToClose)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = kFixedX;
    event.xclient.format = 32;
    event.xclient.message_type = FakeX11EventPort::kDeleteAtom; // the atom in the wrong place
    event.xclient.data.l[0] = long(FakeX11EventPort::kDeleteAtom);
    m_handler.handle(event);
    EXPECT_TRUE(m_port.windowEvents.empty());
    event.xclient.message_type = FakeX11EventPort::kProtocolsAtom;
    m_handler.handle(event);
    ASSERT_EQ(m_port.windowEvents.size(), 1u);
    EXPECT_EQ(m_port.windowEvents[0].kind, RawWindowEvent::Kind::CloseRequest);
}

// A window destroyed by someone else closes, and its record, freed by the close, is not
// touched again (the sanitizers see to that); later events for it find nothing.
TEST_F(X11EventHandlerTest, AForeignDestroyClosesTheWindowOnce)
{
    XEvent event{};
    event.xdestroywindow.type = DestroyNotify;
    event.xdestroywindow.event = event.xdestroywindow.window = kFixedX;
    m_handler.handle(event);
    m_handler.handle(event);
    EXPECT_EQ(m_port.gone, std::vector<FakeX11EventPort::NSInteger>{1});
    const XEvent later = configure(kFixedX, false, 0, 0, 10, 10);
    m_handler.handle(later);
    EXPECT_TRUE(m_port.windowEvents.empty());
}

} // namespace
} // namespace gui_test
