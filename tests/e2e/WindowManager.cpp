/*
 * Starts openbox as a child process with its own home, configuration folders and log, and ends it
 * with SIGTERM when the object goes. The constructor returns only once openbox has announced
 * itself through the self-referring _NET_SUPPORTING_WM_CHECK window on the root and has then
 * actually mapped a probe window; it throws if openbox exits first or the bound runs out, and one
 * deadline covers both waits. close sends the EWMH _NET_CLOSE_WINDOW request through the root
 * window. The X connection is borrowed from the caller, and m_pid is -1 once the child has been
 * reaped or was never started.
 */
#include "WindowManager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>
#include <vector>

// Xlib last: its macros would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {
namespace {

// The window a property of `window` names, or 0.
::Window windowProperty(Display* display, ::Window window, Atom property)
{
    // Reads at most one 32-bit item of type XA_WINDOW. A wrong type, a wrong format or a count
    // other than one all give 0, and the returned buffer is freed either way.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window found = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == XA_WINDOW && format == 32 && count == 1)
            found = *reinterpret_cast<const ::Window*>(data);
        XFree(data);
    }
    return found;
}

} // namespace

WindowManager::WindowManager(Display* connection, const std::string& display, const std::string& authFile,
                             const std::string& folder, std::chrono::milliseconds bound)
    : m_connection(connection)
{
    // Checked before forking, so a missing connection never leaves a child behind.
    if (!m_connection)
        throw std::runtime_error("openbox: no connection to the display");
    const std::string home = folder + "/wm-home";
    const std::string log = folder + "/openbox.log";
    // The result is ignored: a folder left from an earlier start (EEXIST) is simply reused.
    mkdir(home.c_str(), 0700);
    // The environment is built from scratch rather than inherited, so execvpe searches only
    // /usr/bin and /bin, and openbox reads and writes its configuration and cache under the
    // private home.
    std::vector<std::string> environment = {"DISPLAY=" + display, "XAUTHORITY=" + authFile, "HOME=" + home,
                                            "XDG_CONFIG_HOME=" + home + "/config",
                                            "XDG_CACHE_HOME=" + home + "/cache", "PATH=/usr/bin:/bin"};
    // envp points into the strings of environment, which stay alive in the child until execvpe
    // copies them.
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // No session manager: nothing to wait for or to save.
    const char* argv[] = {"openbox", "--sm-disable", nullptr};
    // Taken before fork, so the child can tell whether its parent died before PR_SET_PDEATHSIG
    // took effect.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The kernel kills openbox when the test process ends. The getppid check covers a parent
        // that ended before this call, when no death signal would ever come.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        // O_CLOEXEC closes the originals at exec, while the copies made by dup2 onto 0, 1 and 2
        // stay open, because dup2 does not carry the flag over. The log is truncated at each
        // start.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || null < 0 || dup2(null, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(127);
        // A signal mask is inherited across exec, so a mask blocking SIGTERM in the test process
        // would keep the destructor's SIGTERM from ending openbox.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvpe(argv[0], const_cast<char* const*>(argv), envp.data());
        // _exit rather than exit, so the forked child runs none of the parent's atexit handlers
        // and flushes no copied stdio buffers.
        _exit(127);
    }
    // fork gives -1 on failure. Because the constructor throws, the destructor will not run for
    // this object.
    if (m_pid <= 0)
        throw std::runtime_error("openbox: cannot start");
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // Polls every 10 ms until done() holds. An exited openbox is reaped, m_pid is set to -1 and
    // the wait throws; passing the deadline also throws.
    auto waitFor = [&](const auto& done) {
        while (!done()) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                throw std::runtime_error("openbox ended at start (is the package openbox installed? see " + log + ")");
            }
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("openbox did not take the screen within the time limit (see " + log + ")");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    waitFor([this] { return announced(); });
    // Announced is not yet serving: only a window of ours that it maps shows that it answers
    // map requests. A request it got while still starting may be dropped, so it is repeated.
    const ::Window probe = XCreateSimpleWindow(m_connection, DefaultRootWindow(m_connection), 0, 0, 1, 1, 0, 0, 0);
    // The epoch start makes the first poll send the map request at once, and later requests go out
    // every 500 ms.
    auto asked = std::chrono::steady_clock::time_point{};
    waitFor([&] {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(m_connection, probe, &attributes) && attributes.map_state == IsViewable)
            return true;
        if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(500)) {
            // Unmapping first turns a dropped map request into a fresh one, since mapping a window
            // that is already mapped sends nothing new.
            XUnmapWindow(m_connection, probe);
            XMapWindow(m_connection, probe);
            // Flushes the requests so the server has them before the next poll reads the
            // attributes.
            XSync(m_connection, False);
            asked = std::chrono::steady_clock::now();
        }
        return false;
    });
    XDestroyWindow(m_connection, probe);
    XSync(m_connection, False);
}

WindowManager::~WindowManager()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Blocks until openbox is reaped, retrying only when waitpid is interrupted by a signal.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
}

bool WindowManager::announced() const
{
    // The check window names itself: a stale property of an ended manager does not count.
    const Atom check = XInternAtom(m_connection, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window own = windowProperty(m_connection, DefaultRootWindow(m_connection), check);
    // Both hops must agree: the root names a window, and that window names itself. A leftover root
    // property pointing at a destroyed or foreign window yields false.
    return own && windowProperty(m_connection, own, check) == own;
}

bool WindowManager::close(unsigned long window) const
{
    // A zero window is refused without sending anything.
    if (!window)
        return false;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(m_connection, "_NET_CLOSE_WINDOW", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = CurrentTime;
    message.xclient.data.l[1] = 2; // from a pager or a taskbar: a person's request
    // Sent to the root with the substructure masks, so it reaches the window manager that
    // redirects the root's substructure rather than the target's own program. A true result means
    // the event was sent, not that the window closed.
    const bool sent = XSendEvent(m_connection, DefaultRootWindow(m_connection), False,
                                 SubstructureNotifyMask | SubstructureRedirectMask, &message) != 0;
    // XSync makes the request reach the server before the caller goes on to wait for the outcome.
    XSync(m_connection, False);
    return sent;
}

} // namespace e2e
