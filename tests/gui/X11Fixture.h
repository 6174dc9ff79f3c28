#pragma once

#include "platform/appkit/RecordingView.h"
#include "support/ScopedEnv.h"
#include "support/XvfbServer.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/TextPainter.h"
#include "platform/appkit/x11/X11AlertBackend.h"
#include "platform/appkit/x11/X11Backend.h"
#include "platform/appkit/x11/X11KeyNames.h"
#include "uia/BackingStoreTextPainter.h"

#include <chrono>
#include <functional>
#include <memory>

namespace gui_test {
// Named before X.h makes None a macro.
inline constexpr auto kChoiceOk = platform::appkit::DisplayChoiceError::None;
} // namespace gui_test

// Xlib last: its macros (None, Bool, FocusIn) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace gui_test {

using namespace appkit_test;
using platform::appkit::Window; // not Xlib's
using platform::appkit::x11::X11Backend;
using testing_support::ScopedEnv;
using testing_support::XvfbServer;

inline constexpr NSInteger kQuit = 0x71756974, kAbout = 0x61626F75;

/// One private X server for the test program, the stand-in reset, the X11 backend on it with
/// our painter and a US key table, and a second connection of the test's own ("the user")
/// that moves the pointer, presses keys and reads pixels.
class X11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server() = std::make_unique<XvfbServer>();
        // Xvfb resets when its last client leaves and refuses connections meanwhile: one
        // connection stays open from test to test.
        ScopedEnv auth("XAUTHORITY", server()->authFile());
        keeper() = XOpenDisplay(server()->display().c_str());
    }
    static void TearDownTestSuite()
    {
        if (keeper())
            XCloseDisplay(std::exchange(keeper(), nullptr));
        server().reset();
    }
    static Display*& keeper()
    {
        static Display* s_keeper = nullptr;
        return s_keeper;
    }
    static std::unique_ptr<XvfbServer>& server()
    {
        static std::unique_ptr<XvfbServer> s_server;
        return s_server;
    }

public:
    void SetUp() override
    {
        XvfbServer& x = serverOfTest();
        m_display.emplace("DISPLAY", x.display());
        m_auth.emplace("XAUTHORITY", x.authFile());
        cf::RunLoop::main().resetForTests();
        Application::resetForTests();
        WindowRegistry::instance().resetForTests();
        Dispatcher::instance().resetForTests();
        InputSystem::resetForTests();
        cg::resetDisplaysForTests();
        setTextPainter(std::make_unique<Qor::UIA::BackingStoreTextPainter>());
        setKeyboardMapper(usMapper());
        trace().clear();
        auto backend = X11Backend::connect();
        ASSERT_TRUE(backend) << "no connection to " << x.display();
        m_backend = backend.get();
        m_backend->setApplicationName("Vessa Updater");
        setDisplayBackend(std::move(backend));
        setAlertBackend(std::make_unique<platform::appkit::x11::X11AlertBackend>());
        m_user = XOpenDisplay(nullptr);
        ASSERT_NE(m_user, nullptr);
        Application::sharedApplication();
        m_pool.emplace();
    }

    void TearDown() override
    {
        m_pool.reset();
        cf::RunLoop::main().resetForTests();
        Application::resetForTests();
        setAlertBackend(nullptr);
        setDisplayBackend(nullptr);
        setKeyboardMapper(nullptr);
        setTextPainter(nullptr);
        if (m_user)
            XCloseDisplay(m_user);
    }

    X11Backend& backend() { return *m_backend; }
    /// The server the test's backend connects to: the program's shared one.
    virtual XvfbServer& serverOfTest() { return *server(); }

    /// Runs the main loop until `done` holds; false when it still does not after `bound`.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(5))
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (m_user)
                XSync(m_user, False);
            cf::RunLoop::main().runInMode(cf::RunLoopMode::Default, std::chrono::milliseconds(20), true);
        }
        return true;
    }

    /// A titled, closable window shown and made key, released by the test.
    objc::StrongRef showWindow(NSRect content)
    {
        objc::StrongRef window = objc::StrongRef::adopt(
            Window::create(content, WindowStyleMask::Titled | WindowStyleMask::Closable));
        Window::setReleasedWhenClosed(window.get(), false);
        Window::makeKeyAndOrderFront(window.get());
        return window;
    }

    bool isViewable(unsigned long xid)
    {
        XWindowAttributes attributes{};
        return xid && XGetWindowAttributes(m_user, xid, &attributes) && attributes.map_state == IsViewable;
    }

    /// Pumps until the X server gives the keyboard focus to the X window.
    bool pumpUntilFocused(unsigned long xid)
    {
        return pumpUntil([&] {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_user, &focus, &revert);
            return focus == xid;
        });
    }

    /// The root position of a window's top-left pixel.
    void rootOrigin(unsigned long xid, int& x, int& y)
    {
        ::Window child = 0;
        XTranslateCoordinates(m_user, xid, DefaultRootWindow(m_user), 0, 0, &x, &y, &child);
    }

    /// The pixels of a window's rectangle as 0xFFRRGGBB words.
    cg::BackingStore readPixels(unsigned long xid, int x, int y, int width, int height)
    {
        cg::BackingStore out(width, height);
        XImage* image = XGetImage(m_user, xid, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image)
            return out;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                out.row(row)[col] = 0xFF000000u | std::uint32_t(XGetPixel(image, col, row));
        XDestroyImage(image);
        return out;
    }

    /// The user moves the pointer to a root position and clicks the left button.
    void click(int rootX, int rootY)
    {
        XTestFakeMotionEvent(m_user, DefaultScreen(m_user), rootX, rootY, 0);
        XTestFakeButtonEvent(m_user, 1, True, 0);
        XTestFakeButtonEvent(m_user, 1, False, 0);
        XFlush(m_user);
    }

    /// The window manager's close request: WM_DELETE_WINDOW, as the close button sends it.
    void requestClose(unsigned long xid)
    {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = xid;
        message.xclient.message_type = XInternAtom(m_user, "WM_PROTOCOLS", False);
        message.xclient.format = 32;
        message.xclient.data.l[0] = long(XInternAtom(m_user, "WM_DELETE_WINDOW", False));
        XSendEvent(m_user, xid, False, NoEventMask, &message);
        XFlush(m_user);
    }

    /// The user presses (or releases) the key with this XKB name.
    void key(const char* name, bool press)
    {
        const platform::appkit::x11::X11KeyNames names(m_user);
        const unsigned code = names.keyCodeOf(name);
        ASSERT_NE(code, 0u) << name;
        XTestFakeKeyEvent(m_user, code, press ? True : False, 0);
        XFlush(m_user);
    }

    /// What the user sees of the screen's rectangle, as a PNG beside the test program.
    void screenshot(int x, int y, int width, int height, const std::string& name)
    {
        const cg::BackingStore pixels = readPixels(DefaultRootWindow(m_user), x, y, width, height);
        EXPECT_TRUE(writePng(pixels, name + ".png"));
    }

    /// The main menu of the program: the application menu (About, Quit with Ctrl+Q) and Help
    /// (two links); each item tells the trace it was clicked.
    void installMainMenu();

    Display* m_user = nullptr;
    X11Backend* m_backend = nullptr;
    std::optional<ScopedEnv> m_display, m_auth;
    std::optional<objc::AutoreleasePool> m_pool;
    objc::StrongRef m_target;
};

inline void menuItemClicked(id, SEL, id item)
{
    trace().push_back("clicked " + std::to_string(MenuItem::tag(item)));
}

inline void X11Test::installMainMenu()
{
    objc::Class targetClass = makeClass("GuiMenuTarget", "NSObject", [](objc::Class cls) {
        objc::addMethod(cls, "onItemClicked:", &menuItemClicked);
    });
    m_target = objc::StrongRef::adopt(objc::send<id>(objc::alloc(targetClass), objc::selector("init")));
    objc::StrongRef main = objc::StrongRef::adopt(Menu::create("MainMenu"));
    struct ItemRow {
        const char* title;
        NSInteger tag;
        std::u16string key;
    };
    auto add = [&](const char* title, std::vector<ItemRow> rows) {
        objc::StrongRef menu = objc::StrongRef::adopt(Menu::create(title));
        for (const ItemRow& row : rows) {
            if (!row.title) {
                objc::StrongRef separator = objc::StrongRef::adopt(MenuItem::separator());
                Menu::addItem(menu.get(), separator.get());
                continue;
            }
            objc::StrongRef item =
                objc::StrongRef::adopt(MenuItem::create(row.title, objc::selector("onItemClicked:"), row.key));
            MenuItem::setTarget(item.get(), m_target.get());
            MenuItem::setTag(item.get(), row.tag);
            Menu::addItem(menu.get(), item.get());
        }
        objc::StrongRef holder = objc::StrongRef::adopt(MenuItem::create(title, nullptr, u""));
        MenuItem::setSubmenu(holder.get(), menu.get());
        Menu::addItem(main.get(), holder.get());
        return menu;
    };
    objc::StrongRef apple = add("Apple", {{"About Vessa Updater", kAbout, u""},
                                          {nullptr, 0, u""},
                                          {"Quit Vessa Updater", kQuit, u"q"}});
    add("Help", {{"Visit the Knowledge Base", 40000, u""}, {"Contact Support", 40001, u""}});
    Application::setMainMenu(main.get());
    objc::send<void>(Application::nsApp(), objc::selector("setAppleMenu:"), apple.get());
}

} // namespace gui_test
