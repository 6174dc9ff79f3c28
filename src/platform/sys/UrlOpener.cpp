/*
 * Checks a web address strictly and hands it to xdg-open as a separate argument, so no shell ever
 * parses it. isOpenableUrl checks the scheme, then the host and port, then every remaining byte
 * against a fixed character set; each percent escape must have two hex digits. openURL uses a
 * launcher installed through the hook when there is one. Otherwise it spawns the opener with only
 * the standard descriptors and a default signal state, and a detached thread waits for it to end.
 */
#include "platform/sys/UrlOpener.h"

#include "platform/sys/ReplaceableHook.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform::sys {
namespace {

// A function-local static, so the hook is built on first use whatever the order of static
// initialization.
ReplaceableHook<Launcher>& launcherHook()
{
    static ReplaceableHook<Launcher> s_hook;
    return s_hook;
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// URL characters, less the ones a shell or a quoting mistake would give meaning to ($ ' ").
bool isPathChar(char c)
{
    if (isAsciiAlnum(c))
        return true;
    switch (c) {
    case '-': case '.': case '_': case '~': case ':': case '/': case '?': case '#': case '[': case ']':
    case '@': case '!': case '&': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}

bool hasSchemePrefix(std::string_view url, std::string_view scheme)
{
    if (url.size() < scheme.size() + 3)
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
            return false;
    return url.substr(scheme.size(), 3) == "://";
}

bool isValidPort(std::string_view port)
{
    // At most five digits keeps the sum within unsigned, and the final check rejects 65536 to
    // 99999. An empty port, as in "host:", fails.
    if (port.empty() || port.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : port) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 65535;
}

// host[:port], with a host name or a bracketed IPv6 address; no user information.
bool isValidAuthority(std::string_view authority)
{
    std::string_view host = authority;
    std::string_view afterHost;
    // A bracketed host must close, must not be empty, and may hold only hex digits, colons and
    // dots, so "[::1]" passes and "[]" fails.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos || close == 1)
            return false;
        for (char c : authority.substr(1, close - 1))
            if (!isHexDigit(c) && c != ':' && c != '.')
                return false;
        afterHost = authority.substr(close + 1);
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        afterHost = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
        // A plain host is letters, digits, hyphens and dots and may not start with a hyphen or a
        // dot. Any '@', '%' or '_' makes it fail.
        if (host.empty() || host.front() == '-' || host.front() == '.')
            return false;
        for (char c : host)
            if (!isAsciiAlnum(c) && c != '-' && c != '.')
                return false;
    }
    if (afterHost.empty())
        return true;
    // After the host only ":port" may follow, so "[::1]x" fails.
    return afterHost.front() == ':' && isValidPort(afterHost.substr(1));
}

// The opener gets standard input, output and error and nothing else of ours: a descriptor
// left open without close-on-exec (a device, a lock, a socket) must not outlive us in it.
class ClosingFileActions {
public:
    ClosingFileActions()
    {
        m_bReady = ::posix_spawn_file_actions_init(&m_actions) == 0;
        // The close of descriptors 3 and up happens in the child. If it cannot be requested, get
        // gives null and nothing is spawned.
        if (m_bReady && ::posix_spawn_file_actions_addclosefrom_np(&m_actions, 3) != 0) {
            ::posix_spawn_file_actions_destroy(&m_actions);
            m_bReady = false;
        }
    }
    ~ClosingFileActions()
    {
        if (m_bReady)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    ClosingFileActions(const ClosingFileActions&) = delete;
    ClosingFileActions& operator=(const ClosingFileActions&) = delete;

    const posix_spawn_file_actions_t* get() const { return m_bReady ? &m_actions : nullptr; }

private:
    posix_spawn_file_actions_t m_actions{};
    bool m_bReady = false;
};

// The opener and the browser it starts get a clean signal state: nothing blocked (our
// threads block the termination signals for the run loop) and nothing ignored (SIGPIPE).
class CleanSignalAttributes {
public:
    CleanSignalAttributes()
    {
        if (::posix_spawnattr_init(&m_attributes) != 0)
            return;
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        // The empty mask unblocks every signal, the full default set returns every signal to its
        // default action, and the flags make the spawn apply both. A failure at any step leaves
        // get null.
        m_bReady = ::posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
                   ::posix_spawnattr_setsigdefault(&m_attributes, &all) == 0 &&
                   ::posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
        if (!m_bReady)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    ~CleanSignalAttributes()
    {
        if (m_bReady)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    CleanSignalAttributes(const CleanSignalAttributes&) = delete;
    CleanSignalAttributes& operator=(const CleanSignalAttributes&) = delete;

    const posix_spawnattr_t* get() const { return m_bReady ? &m_attributes : nullptr; }

private:
    posix_spawnattr_t m_attributes{};
    bool m_bReady = false;
};

bool spawnDetached(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const ClosingFileActions actions;
    const CleanSignalAttributes attributes;
    if (!actions.get() || !attributes.get())
        return false;
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0] and gives the child our environment.
    if (::posix_spawnp(&pid, args[0], actions.get(), attributes.get(), args.data(), environ) != 0)
        return false;
    // Reap the opener when it ends so it leaves no zombie; the thread touches no shared state.
    std::thread([pid] {
        int status = 0;
        // waitpid is retried only when a signal interrupts it; any other error ends the thread.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

bool isOpenableUrl(std::string_view url)
{
    std::size_t schemeLength = 0;
    if (hasSchemePrefix(url, "https"))
        schemeLength = 5;
    else if (hasSchemePrefix(url, "http"))
        schemeLength = 4;
    else
        return false;
    const std::string_view rest = url.substr(schemeLength + 3);
    const auto authorityEnd = rest.find_first_of("/?#");
    if (!isValidAuthority(rest.substr(0, authorityEnd)))
        return false;
    // The whole rest is scanned, authority included. "%2F" passes as one escape, while "%2" at the
    // end or "%zz" fails.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '%') {
            if (i + 2 >= rest.size() || !isHexDigit(rest[i + 1]) || !isHexDigit(rest[i + 2]))
                return false;
            i += 2;
        } else if (!isPathChar(c)) {
            return false;
        }
    }
    return true;
}

bool openURL(std::string_view url)
{
    if (!isOpenableUrl(url))
        return false;
    const Launcher launcher = launcherHook().get();
    const std::vector<std::string> argv = {"xdg-open", std::string(url)};
    // An installed launcher receives the same two arguments the spawn would use.
    return launcher ? launcher(argv) : spawnDetached(argv);
}

Launcher setLauncher(Launcher launcher) { return launcherHook().replace(std::move(launcher)); }

} // namespace platform::sys
