// The X tools of tests/tools, run as the end-to-end driver runs them: as programs, on the
// test's private server.
#include "X11Fixture.h"

#include "gp/FileStream.h"
#include "uia/resources/Picture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <boost/filesystem.hpp>

namespace gui_test {
namespace {

using Qor::UIA::Picture;

// Runs a program to its end; its exit status, or -1 when it did not start or did not exit.
int run(const std::vector<std::string>& args)
{
    // The pointers come from args, so they stay valid only while args lives; posix_spawn needs
    // them as char*.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // argv[0] must be a path, since posix_spawn does not search PATH.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A wait interrupted by a signal is retried; any other error counts as a failure.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A program ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// False when the file cannot be opened or the PNG cannot be read.
bool readPng(const boost::filesystem::path& file, Picture& picture)
{
    Qor::GP::FileStream stream;
    return stream.open(file, Qor::GP::IStorage::eModeRead) && picture.readPNG(stream, Picture::eVertical, true);
}

class TestTools : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // A folder per test, so output files never collide between tests.
        m_folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("qor-tools-%%%%-%%%%");
        boost::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The windows are destroyed and synced before the fixture's own teardown.
        for (const ::Window w : m_windows)
            XDestroyWindow(m_user, w);
        XSync(m_user, False);
        boost::system::error_code ec;
        // Takes an error code, so a failed removal does not throw during teardown.
        boost::filesystem::remove_all(m_folder, ec);
        X11Test::TearDown();
    }

    /// A plain window of the user's, blue with a red patch at (10, 5) of 8 x 6, shown at (x, y)
    /// when `map`.
    ::Window plainWindow(int x, int y, unsigned width, unsigned height, bool map = true)
    {
        XSetWindowAttributes attributes{};
        // Override-redirect keeps a window manager from moving or decorating the window, so its
        // position is exactly (x, y).
        attributes.override_redirect = True;
        attributes.background_pixel = 0x2040C0;
        const ::Window w = XCreateWindow(m_user, DefaultRootWindow(m_user), x, y, width, height, 0, CopyFromParent,
                                         InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        m_windows.push_back(w);
        // The patch is drawn only after mapping and a sync, so it is drawn on a window that is
        // already on screen.
        if (map) {
            XMapRaised(m_user, w);
            XSync(m_user, False);
            GC gc = XCreateGC(m_user, w, 0, nullptr);
            XSetForeground(m_user, gc, 0xD03020);
            XFillRectangle(m_user, w, gc, 10, 5, 8, 6);
            XFreeGC(m_user, gc);
            XSync(m_user, False);
        }
        return w;
    }

    std::string png(const std::string& name) const { return (m_folder / name).string(); }

    boost::filesystem::path m_folder;
    std::vector<::Window> m_windows;
};

TEST_F(TestTools, AScreenshotShowsTheWindowOrTheWholeScreen)
{
    // The window sits at (50, 60), so on the root screenshot its patch starts at (60, 65).
    const ::Window w = plainWindow(50, 60, 40, 30);
    struct Row {
        std::string window;
        int width, height;
        int patchX, patchY;  // the red patch's top-left in the picture
    };
    const Row rows[] = {
        {std::to_string(w), 40, 30, 10, 5},
        {"root", 1280, 1024, 60, 65},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        ASSERT_EQ(run({QOR_SCREENSHOT_TOOL, row.window, png("shot.png")}), 0);
        Picture picture;
        ASSERT_TRUE(readPng(png("shot.png"), picture));
        ASSERT_EQ(picture.getWidth(), row.width);
        ASSERT_EQ(picture.getHeight(), row.height);
        const int px = row.patchX, py = row.patchY;
        // The first two probes hit the patch's first and last pixels (8 x 6); the other two fall
        // just outside it.
        EXPECT_EQ(picture.getPixelUC(px, py), 0xFFD03020u);
        EXPECT_EQ(picture.getPixelUC(px + 7, py + 5), 0xFFD03020u);
        EXPECT_EQ(picture.getPixelUC(px - 1, py), 0xFF2040C0u);
        EXPECT_EQ(picture.getPixelUC(px + 8, py + 6), 0xFF2040C0u);
    }

    // Half off the right edge: what the screen shows of it.
    const ::Window edge = plainWindow(1260, 100, 40, 30);
    char hex[32];
    // The tool also takes a window id in hex.
    std::snprintf(hex, sizeof hex, "0x%lx", edge);
    ASSERT_EQ(run({QOR_SCREENSHOT_TOOL, hex, png("edge.png")}), 0);
    Picture picture;
    ASSERT_TRUE(readPng(png("edge.png"), picture));
    EXPECT_EQ(picture.getWidth(), 20);
    EXPECT_EQ(picture.getPixelUC(10, 5), 0xFFD03020u);
}

TEST_F(TestTools, AScreenshotThatCannotBeTakenFailsAndWritesNothing)
{
    const ::Window hidden = plainWindow(50, 60, 40, 30, false);
    const ::Window away = plainWindow(1400, 10, 40, 30);
    struct Row {
        std::vector<std::string> args;
        int status;
    };
    // Status 1 covers a window that is unmapped, off screen or missing; status 2 covers a bad
    // window argument or a missing output file.
    const Row rows[] = {
        {{std::to_string(hidden), png("x.png")}, 1},
        {{std::to_string(away), png("x.png")}, 1},
        {{"0x7ffff0", png("x.png")}, 1},  // no such window
        {{"window", png("x.png")}, 2},
        {{"-12", png("x.png")}, 2},
        {{"root"}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.front());
        std::vector<std::string> args{QOR_SCREENSHOT_TOOL};
        args.insert(args.end(), row.args.begin(), row.args.end());
        EXPECT_EQ(run(args), row.status);
        // Every failure leaves no file behind.
        EXPECT_FALSE(boost::filesystem::exists(png("x.png")));
    }
}

TEST_F(TestTools, TheCloseRequestAsksTheWindowsProgramAndDestroysNothing)
{
    const ::Window asks = plainWindow(50, 60, 40, 30);
    Atom deleteWindow = XInternAtom(m_user, "WM_DELETE_WINDOW", False);
    // Only this window declares WM_DELETE_WINDOW, so only it can take the request.
    XSetWMProtocols(m_user, asks, &deleteWindow, 1);
    const ::Window deaf = plainWindow(150, 60, 40, 30);
    XSync(m_user, False);

    ASSERT_EQ(run({QOR_CLOSE_WINDOW_TOOL, std::to_string(asks)}), 0);
    XSync(m_user, False);
    XEvent e{};
    // The request arrives as a WM_PROTOCOLS client message in 32-bit format, with WM_DELETE_WINDOW
    // as its first value.
    ASSERT_TRUE(XCheckTypedWindowEvent(m_user, asks, ClientMessage, &e)) << "the window's program got no request";
    EXPECT_EQ(e.xclient.message_type, XInternAtom(m_user, "WM_PROTOCOLS", False));
    EXPECT_EQ(e.xclient.format, 32);
    EXPECT_EQ(Atom(e.xclient.data.l[0]), deleteWindow);
    EXPECT_TRUE(isViewable(asks)) << "the window is still there";

    // A window that does not declare the protocol is refused with 1, a missing window also gives
    // 1, and root gives 2.
    EXPECT_EQ(run({QOR_CLOSE_WINDOW_TOOL, std::to_string(deaf)}), 1) << "it does not take the request";
    EXPECT_EQ(run({QOR_CLOSE_WINDOW_TOOL, "0x7ffff0"}), 1);
    EXPECT_EQ(run({QOR_CLOSE_WINDOW_TOOL, "root"}), 2);
    XSync(m_user, False);
    EXPECT_FALSE(XCheckTypedWindowEvent(m_user, deaf, ClientMessage, &e));

    // Our own windows close on it, as on a window manager's close button.
    objc::StrongRef window = showWindow({{300, 300}, {80, 60}});
    // The program's own window is reached through the X id its backend holds.
    const unsigned long xid = backend().xWindow(Window::windowNumber(window.get()));
    ASSERT_TRUE(pumpUntil([&] { return isViewable(xid); }));
    ASSERT_EQ(run({QOR_CLOSE_WINDOW_TOOL, std::to_string(xid)}), 0);
    // The event loop is pumped until the window has handled the request and hidden itself.
    EXPECT_TRUE(pumpUntil([&] { return !Window::isVisible(window.get()); }));
}

} // namespace
} // namespace gui_test
