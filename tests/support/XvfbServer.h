#pragma once

// A private X server for the gui tests: Xvfb on a free display number with its own cookie, so
// tests run side by side and never touch the user's display. Start-up failure is an error, not a
// reason to skip: a missing Xvfb in CI must turn the run red.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

class XvfbServer {
public:
    /// Starts the server and waits (bounded) until it accepts connections.
    explicit XvfbServer(std::string screen = "1280x1024x24",
                        std::chrono::milliseconds startTimeout = std::chrono::seconds(20))
        : m_folder(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("qor-xvfb-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(m_folder);
        m_authFile = (m_folder / "Xauthority").string();
        const std::string cookie = randomCookie();
        // The server loads every cookie of its file whatever display it names; the entry for the
        // real display number is added once the server has told it.
        runTool({"xauth", "-q", "-f", m_authFile, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie});

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("Xvfb: pipe failed");
        const std::string log = (m_folder / "Xvfb.log").string();
        // -noreset: without it the server resets, refusing connections for a moment, whenever its
        // last client leaves.
        const std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-auth", m_authFile, "-nolisten", "tcp",
                                               "-noreset", "-screen", "0", std::move(screen), "-nocursor"};
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            // The server ends with the test even when the test crashes, and never holds the test's
            // output open.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            const int quiet = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (quiet < 0 || null < 0 || dup2(null, 0) < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0 ||
                dup2(fds[1], 3) < 0)
                _exit(127);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (m_pid <= 0) {
            close(fds[0]);
            throw std::runtime_error("Xvfb: cannot start");
        }

        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + startTimeout;
        while (number.empty() || number.back() != '\n') {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fds[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[16];
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            number.append(buffer, static_cast<std::size_t>(got));
        }
        close(fds[0]);
        if (number.empty() || number.back() != '\n') {
            stop();
            throw std::runtime_error("Xvfb: did not report a display within the time limit (is the package xvfb "
                                     "installed? see " + log + ")");
        }
        number.pop_back();
        m_display = ":" + number;
        runTool({"xauth", "-q", "-f", m_authFile, "add", m_display, "MIT-MAGIC-COOKIE-1", cookie});
    }

    ~XvfbServer()
    {
        stop();
        boost::system::error_code ec;
        boost::filesystem::remove_all(m_folder, ec);
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// The value for DISPLAY, such as ":7".
    [[nodiscard]] const std::string& display() const { return m_display; }
    /// The value for XAUTHORITY.
    [[nodiscard]] const std::string& authFile() const { return m_authFile; }
    /// A scratch folder that lives as long as the server (for HOME, XDG_RUNTIME_DIR and the like).
    [[nodiscard]] const boost::filesystem::path& folder() const { return m_folder; }

    /// Ends the server now, under its clients (the folder stays); idempotent.
    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    static pid_t spawn(const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions)
    {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0)
            return -1;
        return pid;
    }

    static void runTool(const std::vector<std::string>& args)
    {
        const pid_t pid = spawn(args, nullptr);
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("Xvfb: '" + args.front() + "' failed (is the package xauth installed?)");
    }

    static std::string randomCookie()
    {
        std::array<unsigned char, 16> bytes{};
        FILE* random = std::fopen("/dev/urandom", "rb");
        const bool ok = random && std::fread(bytes.data(), 1, bytes.size(), random) == bytes.size();
        if (random)
            std::fclose(random);
        if (!ok)
            throw std::runtime_error("Xvfb: cannot read /dev/urandom");
        std::string hex;
        for (unsigned char b : bytes) {
            static const char digits[] = "0123456789abcdef";
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        return hex;
    }

    boost::filesystem::path m_folder;
    std::string m_authFile;
    std::string m_display;
    pid_t m_pid = -1;
};

} // namespace testing_support
