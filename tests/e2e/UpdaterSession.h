#pragma once

// One run of the updater as a person starts it: its own Xvfb, a fresh HOME and
// XDG_RUNTIME_DIR, a working folder with no skin, a stand-in browser opener that records what
// it was asked to open, the simulated keyboard with the given settings, standard error kept
// for reading. Every wait is a bounded poll; the program is killed if the test ends first.

#include "PageLook.h"
#include "support/XvfbServer.h"

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

namespace e2e {

using tSettings = std::vector<std::pair<std::string, std::string>>;
using namespace std::chrono_literals;

// How long a scenario waits for each step, on a loaded machine.
inline constexpr auto kStart = 30s;   ///< to the first page
inline constexpr auto kSwitch = 30s;  ///< UPDATE to the writing page (a 2.5 s wait and a search)
inline constexpr auto kUpdate = 120s; ///< the writing page to its end
inline constexpr auto kExit = 60s;

class UpdaterSession {
public:
    /// `name` names the screenshots; `settings` are QOR_SIM_ (and other) environment values.
    UpdaterSession(std::string name, tSettings settings);
    ~UpdaterSession();
    UpdaterSession(const UpdaterSession&) = delete;
    UpdaterSession& operator=(const UpdaterSession&) = delete;

    /// Starts the program; false when it cannot be started.
    bool start();
    /// Starts one more program with the same folders and settings and waits for its end: its
    /// exit status (-1: did not end within the bound), its standard error in `error`.
    int runAnother(std::string& error, std::chrono::milliseconds bound = 30s);

    /// The main window once it is shown (0 when it is not within the bound).
    unsigned long waitForWindow(std::chrono::milliseconds bound = 30s);
    /// A shown top-level window with this name, or 0.
    unsigned long findWindow(const std::string& name) const;
    /// A window's size; false when it is gone.
    bool windowSize(unsigned long window, int& width, int& height) const;
    /// How many shown top-level windows have this name.
    int countWindows(const std::string& name) const;

    /// Waits until the window shows this look; on failure, the last look seen in `seen` and
    /// a screenshot kept for the reader.
    bool waitForLook(PageLook look, std::chrono::milliseconds bound, PageLook* seen = nullptr);
    /// Watches the window for `span`: false, with the other look in `other`, when it shows
    /// anything but this look meanwhile.
    bool keepsLook(PageLook look, std::chrono::milliseconds span, PageLook* other = nullptr);
    /// The look now (Unknown when the window cannot be read).
    PageLook lookNow() const;
    /// The window's content pixels of a rectangle, as 0xRRGGBB words (empty when unreadable).
    std::vector<std::uint32_t> pixels(int x, int y, int width, int height) const;

    /// The user clicks at a point of the main window's content.
    void click(int x, int y);
    /// The user clicks at a point of any window.
    void clickIn(unsigned long window, int x, int y);
    /// The user presses and releases a key, holding Control when asked.
    void pressKey(unsigned long keysym, bool control = false);
    /// The window manager's close request, sent by our tool; true when sent.
    bool requestClose();
    /// A screenshot of the main window (or of another window) in the build's screenshot
    /// folder; true when written.
    bool screenshot(const std::string& step, unsigned long window = 0);
    /// A window's pixels as it shows them; false when it cannot be read.
    bool grab(unsigned long window, Qor::UIA::Picture& picture) const;
    /// The screenshots written so far, in order.
    [[nodiscard]] const std::vector<boost::filesystem::path>& screenshots() const { return m_screenshots; }
    /// Sends a signal to the program.
    void signal(int number) const;

    /// Waits for the program to end: its exit status, or nullopt (still running at the bound,
    /// or killed by a signal).
    std::optional<int> waitForExit(std::chrono::milliseconds bound = 30s);
    [[nodiscard]] bool running();

    /// What the program wrote on standard error so far.
    [[nodiscard]] std::string standardError() const;
    /// The simulated keyboard's summary line, as key=value pairs (empty when there is none).
    [[nodiscard]] std::map<std::string, std::string> simSummary() const;
    /// What the stand-in browser opener was asked to open, one entry per call.
    [[nodiscard]] std::vector<std::string> openedUrls() const;

    [[nodiscard]] unsigned long window() const { return m_window; }

    /// The user clicks a title of the main window's menu strip (x in the window, the strip
    /// above the content); the drop-down list's window once it is shown, or 0.
    unsigned long openMenu(int titleX, std::chrono::milliseconds bound = 10s);
    /// Opens the item's list and clicks the item, with a screenshot of the open list first
    /// when a step is named; false when the list did not open.
    bool chooseMenuItem(const Probe::MenuRow& item, const std::string& step = {});

private:
    pid_t spawnProgram(const std::string& errorFile) const;
    bool runTool(const std::vector<std::string>& args) const;

    std::string m_name;
    tSettings m_settings;
    testing_support::XvfbServer m_server;
    boost::filesystem::path m_home, m_runtime, m_work, m_bin, m_opened, m_errorFile;
    _XDisplay* m_display = nullptr;
    pid_t m_pid = -1;
    unsigned long m_window = 0;
    int m_shots = 0;
    std::vector<boost::filesystem::path> m_screenshots;
};

/// The folder of the screenshots (made when needed).
boost::filesystem::path screenshotFolder();

} // namespace e2e
