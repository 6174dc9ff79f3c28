/*
 * Drives the updater program for end-to-end tests against the X server that m_server names. The
 * constructor prepares a home, a runtime and a work folder and an xdg-open stub found first on
 * PATH, and opens its own Xlib connection. start spawns the program with the simulated USB
 * backend. The session then finds windows, grabs pixels, fakes clicks and keys, and takes
 * screenshots through helper tools. Page checks poll lookNow every 25 ms until a look shows or a
 * deadline passes. start, then waitForWindow, must set the main window before click, lookNow,
 * pixels or requestClose can act on it.
 */
#include "UpdaterSession.h"

#include "XConnection.h"
#include "XWindowGrab.h"
#include "uia/resources/Picture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

// Xlib last: its macros would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace e2e {

namespace fs = boost::filesystem;

namespace {

constexpr auto kPollStep = 25ms;

std::string readText(const fs::path& file)
{
    // A missing file gives an empty string, because nothing is copied from the stream that failed
    // to open.
    std::ifstream in(file.string(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs argv with the given environment; standard output and error to `output`.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            const std::string& folder, const std::string& output)
{
    // The pointers point into the caller's strings, which outlive execve; both arrays end in the
    // null entry that execve needs.
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Recorded before fork so the child can see that the parent died before prctl took hold; it
    // then exits 127 rather than run unwatched.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Never outlives the test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        // O_APPEND lets several spawns share one file, such as tools.txt. The dup2 copies do not
        // carry O_CLOEXEC, so descriptors 0 to 2 survive exec while the originals close.
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        // stdin reads /dev/null; stdout and stderr both go to the output file. Any failure here,
        // chdir included, exits 127, the same status a failed execve gives.
        if (out < 0 || null < 0 || dup2(null, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 ||
            chdir(folder.c_str()) != 0)
            _exit(127);
        // The program's signal mask starts clear, as from a shell.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // execve does not search PATH, so argv[0] must already be a path.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // A failed fork returns -1, which start reads as failure because it checks m_pid > 0.
    return pid;
}

std::optional<int> waitPid(pid_t pid, std::chrono::milliseconds bound, bool* ended = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        int status = 0;
        // Non-blocking poll every 25 ms. Only a normal exit yields a status; a death by signal, a
        // waitpid error or a timeout all give nullopt, and `ended` tells a reaped child from a
        // timeout.
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            if (ended)
                *ended = true;
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            return std::nullopt;
        }
        if (got < 0 || std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(kPollStep);
    }
}

std::string windowName(Display* display, ::Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The EWMH name, up to 1024 32-bit units, is used first; WM_NAME, through XFetchName, is used
    // only when it is absent or empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data) {
        name.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    if (name.empty()) {
        char* fetched = nullptr;
        if (XFetchName(display, window, &fetched) && fetched) {
            name = fetched;
            XFree(fetched);
        }
    }
    return name;
}

std::vector<::Window> shownWindows(Display* display, const std::string& name)
{
    std::vector<::Window> found;
    if (!display)
        return found;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Only top-level children of the root are searched, in the stacking order XQueryTree gives
    // (bottom first), with an exact title match on viewable windows.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            windowName(display, children[i]) == name)
            found.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

// X errors (a window that went away between two calls) make calls fail, not the test end.
int ignoreErrors(Display*, XErrorEvent*)
{
    // Returning 0 lets Xlib carry on; the default handler would end the test process.
    return 0;
}

} // namespace

fs::path screenshotFolder()
{
    const fs::path folder(QOR_E2E_SCREENSHOTS);
    boost::system::error_code ec;
    // Creation errors are dropped; a folder that cannot be made shows up later as a screenshot
    // tool that fails.
    fs::create_directories(folder, ec);
    return folder;
}

UpdaterSession::UpdaterSession(std::string name, tSettings settings)
    : m_name(std::move(name)), m_settings(std::move(settings))
{
    const fs::path& root = m_server.folder();
    m_home = root / "home";
    m_runtime = root / "runtime";
    m_work = root / "work";
    m_bin = root / "bin";
    m_opened = root / "opened.txt";
    m_errorFile = root / "updater-stderr.txt";
    for (const fs::path& folder : {m_home, m_runtime, m_work, m_bin})
        fs::create_directories(folder);
    // Owner-only access, as XDG_RUNTIME_DIR expects.
    chmod(m_runtime.c_str(), 0700);
    // The browser opener the program finds first on PATH: it only writes down its arguments.
    const fs::path opener = m_bin / "xdg-open";
    {
        std::ofstream script(opener.string());
        // The stub appends all of its arguments as one line to opened.txt, which openedUrls reads
        // back.
        script << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << m_opened.string() << "'\n";
    }
    chmod(opener.c_str(), 0700);
    // The handler is process-wide, so it covers every session's connection.
    XSetErrorHandler(&ignoreErrors);
    // Our own connection ("the user") needs the server's cookie too; one session at a time.
    setenv("XAUTHORITY", m_server.authFile().c_str(), 1);
    // XOpenDisplay reads the XAUTHORITY just set; on failure m_display stays null and start
    // refuses to run the program.
    m_display = XOpenDisplay(m_server.display().c_str());
}

UpdaterSession::~UpdaterSession()
{
    if (m_pid > 0) {
        // Only a program not yet reaped is killed, then reaped so that it leaves no zombie.
        kill(m_pid, SIGKILL);
        waitPid(m_pid, 10s);
    }
    if (m_display)
        XCloseDisplay(m_display);
}

pid_t UpdaterSession::spawnProgram(const std::string& errorFile) const
{
    const char* path = std::getenv("PATH");
    // m_bin comes first so the stub xdg-open shadows any other; without a PATH, /usr/bin:/bin is
    // used.
    std::vector<std::string> environment = {
        "PATH=" + m_bin.string() + ":" + (path ? path : "/usr/bin:/bin"),
        "DISPLAY=" + m_server.display(),
        "XAUTHORITY=" + m_server.authFile(),
        "HOME=" + m_home.string(),
        "XDG_RUNTIME_DIR=" + m_runtime.string(),
        "QOR_USB_BACKEND=sim",
        "QOR_SIM_SUMMARY=on",
    };
    // Sanitizer settings of the build reach the program too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name).append("=").append(value));
    // The test's own settings are appended after all the defaults.
    for (const auto& [name, value] : m_settings)
        environment.push_back(name + "=" + value);
    // The program path comes from the build; its working directory is m_work.
    return spawn({QOR_UPDATER_PROGRAM}, environment, m_work.string(), errorFile);
}

bool UpdaterSession::start()
{
    if (!m_display)
        return false;
    m_pid = spawnProgram(m_errorFile.string());
    return m_pid > 0;
}

int UpdaterSession::runAnother(std::string& error, std::chrono::milliseconds bound)
{
    // The second instance writes to its own file, opened for append, so repeated calls pile up in
    // it. One still running after `bound` is killed and reaped, and the result is -1 for a timeout
    // or a death by signal.
    const fs::path file = m_server.folder() / "second-stderr.txt";
    const pid_t pid = spawnProgram(file.string());
    bool ended = false;
    const std::optional<int> status = waitPid(pid, bound, &ended);
    if (!ended) {
        kill(pid, SIGKILL);
        waitPid(pid, 10s);
    }
    error = readText(file);
    return status.value_or(-1);
}

unsigned long UpdaterSession::findWindow(const std::string& name) const
{
    const std::vector<::Window> found = shownWindows(m_display, name);
    // 0 means no viewable top-level window with that exact title.
    return found.empty() ? 0 : found.front();
}

bool UpdaterSession::windowSize(unsigned long window, int& width, int& height) const
{
    XWindowAttributes attributes{};
    if (!window || !m_display || !XGetWindowAttributes(m_display, window, &attributes))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

int UpdaterSession::countWindows(const std::string& name) const
{
    return int(shownWindows(m_display, name).size());
}

unsigned long UpdaterSession::waitForWindow(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The window found is kept in m_window, which click, lookNow, pixels and requestClose use. A
    // program that has exited ends the wait at once rather than at the deadline.
    while (!(m_window = findWindow("Vessa Firmware Updater"))) {
        if (std::chrono::steady_clock::now() > deadline || !running())
            return 0;
        std::this_thread::sleep_for(kPollStep);
    }
    return m_window;
}

PageLook UpdaterSession::lookNow() const
{
    Qor::UIA::Picture picture;
    std::string error;
    // A failed grab reads as Unknown, the same as a page that cannot be recognised.
    if (!m_window || !m_display || !qor_tools::XWindowGrab::grab(m_display, m_window, picture, error))
        return PageLook::Unknown;
    return lookOf(picture);
}

std::vector<std::uint32_t> UpdaterSession::pixels(int x, int y, int width, int height) const
{
    Qor::UIA::Picture picture;
    std::string error;
    std::vector<std::uint32_t> out;
    // x and y are content coordinates. The size is checked once before and once after y is shifted
    // below the menu strip: a 350-high grab moves y by 15. Any failure returns an empty vector;
    // 0xFFFFFF drops the top byte.
    if (!m_window || !m_display || !qor_tools::XWindowGrab::grab(m_display, m_window, picture, error) ||
        x + width > picture.getWidth() || y + height > picture.getHeight())
        return out;
    y += contentTop(picture.getHeight());
    if (y + height > picture.getHeight())
        return out;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col)
            out.push_back(picture.getData()[std::size_t(row) * std::size_t(picture.getWidth()) + std::size_t(col)] &
                          0xFFFFFFu);
    return out;
}

bool UpdaterSession::waitForLook(PageLook look, std::chrono::milliseconds bound, PageLook* seen)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    PageLook now = PageLook::Unknown;
    // The first look is checked at once. On timeout the last look seen is reported, and the
    // screenshot is named after the first word of the awaited look: UpdateAvailable gives
    // "unexpected-update".
    while ((now = lookNow()) != look) {
        if (std::chrono::steady_clock::now() > deadline) {
            if (seen)
                *seen = now;
            screenshot("unexpected-" + toString(look).substr(0, toString(look).find(' ')));
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    if (seen)
        *seen = now;
    return true;
}

bool UpdaterSession::keepsLook(PageLook look, std::chrono::milliseconds span, PageLook* other)
{
    const auto end = std::chrono::steady_clock::now() + span;
    // Fails at the first sample that differs and names that look in the screenshot; a change that
    // comes and goes between two samples 25 ms apart goes unseen.
    while (std::chrono::steady_clock::now() < end) {
        const PageLook now = lookNow();
        if (now != look) {
            if (other)
                *other = now;
            screenshot("unexpected-" + toString(now).substr(0, toString(now).find(' ')));
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

void UpdaterSession::clickIn(unsigned long window, int x, int y)
{
    if (!m_display)
        return;
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    // XTest moves the pointer in root coordinates, so the point is translated from the window
    // first. The press and release of button 1 follow at that spot, and XSync sends them to the
    // server before the call returns.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), rootX, rootY, 0);
    XTestFakeButtonEvent(m_display, 1, True, 0);
    XTestFakeButtonEvent(m_display, 1, False, 0);
    XSync(m_display, False);
}

void UpdaterSession::click(int x, int y)
{
    int width = 0, height = 0;
    windowSize(m_window, width, height);
    // Content coordinates are shifted below the menu strip. If windowSize fails, height stays 0
    // and no shift is made.
    clickIn(m_window, x, y + contentTop(height));
}

void UpdaterSession::pressKey(unsigned long keysym, bool control)
{
    if (!m_display)
        return;
    const unsigned ctrl = XKeysymToKeycode(m_display, XK_Control_L);
    const unsigned code = XKeysymToKeycode(m_display, keysym);
    // Control is held around the key, so XK_q with control is Ctrl+Q.
    if (control)
        XTestFakeKeyEvent(m_display, ctrl, True, 0);
    XTestFakeKeyEvent(m_display, code, True, 0);
    XTestFakeKeyEvent(m_display, code, False, 0);
    if (control)
        XTestFakeKeyEvent(m_display, ctrl, False, 0);
    XSync(m_display, False);
}

bool UpdaterSession::runTool(const std::vector<std::string>& args) const
{
    // The tool gets only the display and its cookie. It counts as a success only on exit status 0
    // within 20 s; a tool that hangs is killed and reaped.
    const std::vector<std::string> environment = {"DISPLAY=" + m_server.display(),
                                                  "XAUTHORITY=" + m_server.authFile()};
    const pid_t pid = spawn(args, environment, m_server.folder().string(), (m_server.folder() / "tools.txt").string());
    bool ended = false;
    const std::optional<int> status = waitPid(pid, 20s, &ended);
    if (!ended) {
        kill(pid, SIGKILL);
        waitPid(pid, 10s);
    }
    return status == 0;
}

bool UpdaterSession::requestClose()
{
    // False when no main window has been found yet.
    return m_window && runTool({QOR_CLOSE_WINDOW_TOOL, std::to_string(m_window)});
}

bool UpdaterSession::screenshot(const std::string& step, unsigned long window)
{
    char number[16];
    // The counter rises even when the shot fails, so files keep their step order with gaps: the
    // third shot "question" of session "quit-during" is quit-during-03-question.png.
    std::snprintf(number, sizeof number, "%02d", ++m_shots);
    const fs::path file = screenshotFolder() / (m_name + "-" + number + "-" + step + ".png");
    if (!window)
        window = m_window;
    if (!window || !runTool({QOR_SCREENSHOT_TOOL, std::to_string(window), file.string()}))
        return false;
    m_screenshots.push_back(file);
    return true;
}

bool UpdaterSession::grab(unsigned long window, Qor::UIA::Picture& picture) const
{
    std::string error;
    return window && m_display && qor_tools::XWindowGrab::grab(m_display, window, picture, error);
}

void UpdaterSession::signal(int number) const
{
    // The guard matters, because kill with a pid of -1 would signal every process the test may
    // signal.
    if (m_pid > 0)
        kill(m_pid, number);
}

std::optional<int> UpdaterSession::waitForExit(std::chrono::milliseconds bound)
{
    if (m_pid <= 0)
        return std::nullopt;
    bool ended = false;
    const std::optional<int> status = waitPid(m_pid, bound, &ended);
    // m_pid is cleared only once the program is reaped, so the destructor never kills a pid the
    // system may have reused.
    if (ended)
        m_pid = -1;
    return status;
}

bool UpdaterSession::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // A program reaped here loses its exit status: waitForExit then returns nullopt.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

std::string UpdaterSession::standardError() const
{
    return readText(m_errorFile);
}

std::map<std::string, std::string> UpdaterSession::simSummary() const
{
    std::map<std::string, std::string> summary;
    std::istringstream lines(standardError());
    std::string line;
    while (std::getline(lines, line)) {
        // Only lines that begin with "qor-sim: ", 9 characters, are read. Each word is split at
        // its first '=', and a later line overrides earlier keys: "qor-sim: mode=normal
        // blocks=590" gives mode normal and blocks 590.
        if (line.rfind("qor-sim: ", 0) != 0)
            continue;
        std::istringstream words(line.substr(9));
        std::string word;
        while (words >> word)
            if (const auto equals = word.find('='); equals != std::string::npos)
                summary[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return summary;
}

std::vector<std::string> UpdaterSession::openedUrls() const
{
    std::vector<std::string> urls;
    std::istringstream lines(readText(m_opened));
    std::string line;
    // One line for each xdg-open call; empty when nothing was opened.
    while (std::getline(lines, line))
        urls.push_back(line);
    return urls;
}

unsigned long UpdaterSession::openMenu(int titleX, std::chrono::milliseconds bound)
{
    if (!m_window)
        return 0;
    // The menu title lies in the strip above the content, so this uses window coordinates, not
    // click's content coordinates.
    clickIn(m_window, titleX, Probe::menuStripY);
    // The list is a window of its own, over the others and unnamed (override-redirect).
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes{};
                // The first viewable override-redirect top-level window other than the main one is
                // taken as the list.
                if (children[i] != m_window && XGetWindowAttributes(m_display, children[i], &attributes) &&
                    attributes.map_state == IsViewable && attributes.override_redirect)
                    found = children[i];
            }
            if (children)
                XFree(children);
        }
        if (found)
            return found;
        if (std::chrono::steady_clock::now() > deadline)
            return 0;
        std::this_thread::sleep_for(kPollStep);
    }
}

bool UpdaterSession::chooseMenuItem(const Probe::MenuRow& item, const std::string& step)
{
    const unsigned long list = openMenu(item.titleX);
    int width = 0, height = 0;
    if (!list || !windowSize(list, width, height))
        return false;
    // What the screen shows of the main window: the list over it.
    if (!step.empty())
        screenshot(step);
    // The list's real height feeds centreY: quitItem in a 200-high list has rowHeight (200 - 8 -
    // 27) / 6 = 27, which puts the click at 4 + 135 + 27 + 13 = 179.
    clickIn(list, width / 2, item.centreY(height));
    return true;
}

} // namespace e2e
