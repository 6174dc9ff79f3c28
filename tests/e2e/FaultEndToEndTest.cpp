// Each fault of the simulated keyboard, as a person meets it: the page the program ends on,
// its exit status after QUIT, and what the keyboard went through.
#include "ScenarioChecks.h"

#include <gtest/gtest.h>

#include <map>

namespace e2e {
namespace {

using namespace Probe;

struct FaultCase {
    const char* name;
    tSettings settings;
    PageLook first;        ///< the page the program opens on
    PageLook last;         ///< the page after UPDATE (or the first page when it offers none)
    bool stuck;            ///< RETRY or RESCAN on the last page leaves it there
    int quitX;             ///< where QUIT is on the last page
    std::map<std::string, std::string> summary; ///< what the keyboard's exit line must say
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

class KeyboardFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(KeyboardFaults, EndOnTheirPageAndQuitCleanly)
{
    const FaultCase& c = GetParam();
    UpdaterSession session(std::string("fault-").append(c.name), c.settings);
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, c.first, kStart);
    if (c.first == PageLook::UpdateAvailable) {
        session.click(rightButtonX, slotY); // UPDATE
        ASSERT_LOOK(session, c.last, kSwitch + kUpdate);
    }
    EXPECT_TRUE(session.screenshot("end"));
    if (c.stuck) {
        session.click(rightButtonX, slotY); // RETRY or RESCAN
        // A page that moves on (a search finding the keyboard, a switch) does so well within
        // this span.
        PageLook other = PageLook::Unknown;
        EXPECT_TRUE(session.keepsLook(c.last, 8s, &other)) << toString(other) << "\n" << session.standardError();
    }
    session.click(c.quitX, slotY);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    const auto summary = session.simSummary();
    ASSERT_FALSE(summary.empty()) << session.standardError();
    std::string line;
    for (const auto& [key, value] : summary)
        line.append(key).append("=").append(value).append(" ");
    RecordProperty("keyboard", line); // in the test report, for the reader
    for (const auto& [key, value] : c.summary) {
        ASSERT_EQ(summary.count(key), 1u) << key << "\n" << session.standardError();
        EXPECT_EQ(summary.at(key), value) << key << "\n" << session.standardError();
    }
}

const std::map<std::string, std::string> kUntouched = {
    {"mode", "normal"}, {"blocks", "0"}, {"image", "none"}, {"release", "0x0040"}};
const std::map<std::string, std::string> kUpdated = {{"mode", "normal"},     {"blocks", "590"},
                                                     {"image", "complete"},  {"manifested", "yes"},
                                                     {"back-in-normal-mode", "yes"}, {"release", "0x0041"}};

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, KeyboardFaults,
    ::testing::Values(
        // Gone at block 100 for good: the update fails and nothing comes back.
        FaultCase{"unplug", {{"QOR_SIM_FAULT", "unplug"}}, PageLook::UpdateAvailable, PageLook::Failed, false,
                  rightButtonX, {{"mode", "away"}, {"image", "partial"}, {"manifested", "no"}}},
        // The first status answer is cut short: the first block fails, the old firmware stays.
        FaultCase{"short_status", {{"QOR_SIM_FAULT", "short-status"}}, PageLook::UpdateAvailable, PageLook::Failed,
                  false, rightButtonX, {{"mode", "normal"}, {"manifested", "no"}, {"release", "0x0040"}}},
        // The switch into update mode is refused: RETRY cannot help; nothing is written.
        FaultCase{"no_dfu_mode", {{"QOR_SIM_FAULT", "no-dfu-mode"}}, PageLook::UpdateAvailable,
                  PageLook::NoUpdateMode, true, leftButtonX, kUntouched},
        // Written and finished, but it never comes back from update mode.
        FaultCase{"never_back", {{"QOR_SIM_FAULT", "never-back"}}, PageLook::UpdateAvailable, PageLook::Failed, false,
                  rightButtonX,
                  {{"mode", "away"}, {"blocks", "590"}, {"image", "complete"}, {"manifested", "yes"},
                   {"back-in-normal-mode", "no"}}},
        // Back with the old release: not a success.
        FaultCase{"wrong_version", {{"QOR_SIM_FAULT", "wrong-version"}}, PageLook::UpdateAvailable, PageLook::Failed,
                  false, rightButtonX,
                  {{"mode", "normal"}, {"image", "complete"}, {"manifested", "yes"}, {"release", "0x0040"}}},
        // Found but not opened: the program asks for a keyboard, and RESCAN finds no better.
        FaultCase{"open_denied", {{"QOR_SIM_FAULT", "open-denied"}}, PageLook::NoKeyboard, PageLook::NoKeyboard, true,
                  leftButtonX, kUntouched},
        // A keyboard that resets itself at the end of the update: a longer wait, the same success.
        FaultCase{"self_reset", {{"QOR_SIM_MANIFESTATION", "self-reset"}}, PageLook::UpdateAvailable,
                  PageLook::Success, false, rightButtonX, kUpdated}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
