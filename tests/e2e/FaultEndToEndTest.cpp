// Each fault of the simulated keyboard, as a person meets it: the page the program ends on,
// its exit status after QUIT, and what the keyboard went through.
#include "ScenarioChecks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace e2e {
namespace {

using namespace Probe;

struct FaultCase {
    const char* name;
    tSettings settings;
    PageLook first;   ///< the page the program opens on
    PageLook last;    ///< the page after UPDATE (or the first page when it offers none)
    bool stuck;       ///< RETRY or RESCAN on the last page leaves it there
    int quitX;        ///< where QUIT is on the last page
    tSummary summary; ///< what the keyboard's exit line must say
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c)
{
    return out << c.name;
}

class KeyboardFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(KeyboardFaults, EndOnTheirPageAndQuitCleanly)
{
    const FaultCase& c = GetParam();
    UpdaterSession session(std::string("fault-").append(c.name), c.settings);
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, c.first, kStart);
    if (c.first == PageLook::UpdateAvailable) {
        session.click(rightButtonX, slotY); // UPDATE
        if (c.last == PageLook::Failed || c.last == PageLook::Success)
            ASSERT_LOOK(session, PageLook::Updating, kSwitch); // the keyboard is written first
        ASSERT_LOOK(session, c.last, kUpdate);
    }
    EXPECT_TRUE(session.screenshot("end"));
    if (c.stuck) {
        session.click(rightButtonX, slotY); // RETRY or RESCAN
        // A page that moves on (a search finding the keyboard, a switch) does so well within
        // this span.
        PageLook other = PageLook::Unknown;
        EXPECT_TRUE(session.keepsLook(c.last, 8s, &other)) << toString(other) << "\n"
                                                           << session.standardError();
    }
    session.click(c.quitX, slotY);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    std::string line;
    for (const auto& [key, value] : session.simSummary())
        line.append(key).append("=").append(value).append(" ");
    RecordProperty("keyboard", line); // in the test report, for the reader
    expectSummary(session, c.summary);
}

const tSummary kUntouched = {{"mode", "normal"}, {"blocks", "0"}, {"image", "none"}, {"release", "0x0040"}};

constexpr PageLook kOffer = PageLook::UpdateAvailable, kFailed = PageLook::Failed;

// clang-format off
INSTANTIATE_TEST_SUITE_P(EndToEnd, KeyboardFaults, ::testing::Values(
    // The status after block 100 reports a write error: the old firmware stays.
    FaultCase{"block_error", {{"QOR_SIM_FAULT", "block-error"}}, kOffer, kFailed, false, rightButtonX,
              {{"mode", "normal"}, {"image", "partial"}, {"manifested", "no"}, {"release", "0x0040"}}},
    // Gone at block 100 for good: the update fails and nothing comes back.
    FaultCase{"unplug", {{"QOR_SIM_FAULT", "unplug"}}, kOffer, kFailed, false, rightButtonX,
              {{"mode", "away"}, {"blocks", "100"}, {"image", "partial"}, {"manifested", "no"}}},
    // The first status answer is cut short: the first block fails, the old firmware stays.
    FaultCase{"short_status", {{"QOR_SIM_FAULT", "short-status"}}, kOffer, kFailed, false, rightButtonX,
              {{"mode", "normal"}, {"blocks", "1"}, {"image", "partial"}, {"manifested", "no"}, {"release", "0x0040"}}},
    // The switch into update mode is refused: RETRY cannot help; nothing is written.
    FaultCase{"no_dfu_mode", {{"QOR_SIM_FAULT", "no-dfu-mode"}}, kOffer, PageLook::NoUpdateMode, true, leftButtonX,
              kUntouched},
    // Written and finished, but it never comes back from update mode.
    FaultCase{"never_back", {{"QOR_SIM_FAULT", "never-back"}}, kOffer, kFailed, false, rightButtonX,
              {{"mode", "away"}, {"blocks", "590"}, {"image", "complete"}, {"manifested", "yes"},
               {"back-in-normal-mode", "no"}}},
    // Back with the old release: not a success.
    FaultCase{"wrong_version", {{"QOR_SIM_FAULT", "wrong-version"}}, kOffer, kFailed, false, rightButtonX,
              {{"mode", "normal"}, {"image", "complete"}, {"manifested", "yes"}, {"release", "0x0040"}}},
    // Found but not opened: the program asks for a keyboard, and RESCAN finds no better.
    FaultCase{"open_denied", {{"QOR_SIM_FAULT", "open-denied"}}, PageLook::NoKeyboard, PageLook::NoKeyboard, true,
              leftButtonX, kUntouched},
    // A keyboard that resets itself at the end of the update: a longer wait, the same success.
    FaultCase{"self_reset", {{"QOR_SIM_MANIFESTATION", "self-reset"}}, kOffer, PageLook::Success, false,
              rightButtonX, kUpdated}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// What standard error says within a bound: at least `part` (bounded poll).
bool errorSays(const UpdaterSession& session, const std::string& part)
{
    const auto deadline = std::chrono::steady_clock::now() + kStart;
    while (session.standardError().find(part) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

// The page asks for a keyboard, as it must; standard error says which keyboard is there and
// why it cannot be used, at start and again after RESCAN.
TEST(EndToEnd, AKeyboardThatCannotBeOpenedIsNamedWithThePermissionOnStandardError)
{
    UpdaterSession session("open-denied-message", {{"QOR_SIM_FAULT", "open-denied"}});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::NoKeyboard, kStart);
    const std::string report = "Found a Vessa49 keyboard (USB 7e57:1740), but it could not be opened: this user has "
                               "no permission to use it";
    ASSERT_TRUE(errorSays(session, report)) << session.standardError();
    EXPECT_TRUE(errorSays(session, "Install the udev rule 70-vessa-keyboard.rules")) << session.standardError();
    const auto count = [&] {
        const std::string error = session.standardError();
        std::size_t n = 0;
        for (auto at = error.find(report); at != std::string::npos; at = error.find(report, at + 1))
            ++n;
        return n;
    };
    const std::size_t before = count();
    session.click(rightButtonX, slotY); // RESCAN
    const auto deadline = std::chrono::steady_clock::now() + kSwitch;
    while (count() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(25ms);
    EXPECT_EQ(count(), before + 1) << session.standardError();
    session.click(leftButtonX, slotY);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
}

} // namespace
} // namespace e2e
