#pragma once

// What the scenarios share: the checks of what the keyboard received.
#include "UpdaterSession.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <ostream>
#include <string>

#include <X11/keysym.h>

namespace e2e {

inline const std::string kQuestion = "VESSA FIRMWARE UPDATER";

/// What the simulated keyboard's exit line says, key by key.
using tSummary = std::map<std::string, std::string>;

/// The keyboard after a whole update.
inline const tSummary kUpdated = {{"mode", "normal"},
                                  {"blocks", "590"},
                                  {"image", "complete"},
                                  {"manifested", "yes"},
                                  {"back-in-normal-mode", "yes"},
                                  {"release", "0x0041"}};

/// The keyboard's exit line says at least this.
inline void expectSummary(const UpdaterSession& session, const tSummary& expected)
{
    const tSummary summary = session.simSummary();
    ASSERT_FALSE(summary.empty()) << session.standardError();
    for (const auto& [key, value] : expected) {
        ASSERT_EQ(summary.count(key), 1u) << key << "\n" << session.standardError();
        EXPECT_EQ(summary.at(key), value) << key << "\n" << session.standardError();
    }
}

inline void expectUpdated(const UpdaterSession& session)
{
    expectSummary(session, kUpdated);
}

/// The keyboard was never written.
inline void expectUntouched(const UpdaterSession& session, const std::string& mode = "normal")
{
    expectSummary(session, {{"mode", mode}, {"blocks", "0"}, {"image", "none"}});
}

/// The ways a person ends the program.
enum class QuitWay { QuitButton, ControlQ, CloseRequest, Menu, Terminate, HangUp };

inline const char* toString(QuitWay way)
{
    switch (way) {
    case QuitWay::QuitButton:
        return "QuitButton";
    case QuitWay::ControlQ:
        return "ControlQ";
    case QuitWay::CloseRequest:
        return "CloseRequest";
    case QuitWay::Menu:
        return "Menu";
    case QuitWay::Terminate:
        return "Terminate";
    case QuitWay::HangUp:
        return "HangUp";
    }
    return "";
}

inline std::ostream& operator<<(std::ostream& out, QuitWay way)
{
    return out << toString(way);
}

/// Asks the program to end that way; false when the request could not be made. The quit
/// button is QUIT where a page shows it at the left.
inline bool quitBy(UpdaterSession& session, QuitWay way)
{
    switch (way) {
    case QuitWay::QuitButton:
        session.click(Probe::leftButtonX, Probe::slotY);
        return true;
    case QuitWay::ControlQ:
        session.pressKey(XK_q, true);
        return true;
    case QuitWay::CloseRequest:
        return session.requestClose();
    case QuitWay::Menu:
        return session.chooseMenuItem(Probe::quitItem);
    case QuitWay::Terminate:
        session.signal(SIGTERM);
        return true;
    case QuitWay::HangUp: // the terminal that started it was closed
        session.signal(SIGHUP);
        return true;
    }
    return false;
}

} // namespace e2e

#define ASSERT_LOOK(session, look, bound)                                                                    \
    do {                                                                                                     \
        ::e2e::PageLook seen_ = ::e2e::PageLook::Unknown;                                                    \
        ASSERT_TRUE((session).waitForLook(look, bound, &seen_))                                              \
            << "waited for " << toString(look) << ", saw " << toString(seen_) << "\n"                        \
            << (session).standardError();                                                                    \
    } while (false)

#define ASSERT_STARTED(session)                                                                              \
    do {                                                                                                     \
        ASSERT_TRUE((session).start());                                                                      \
        ASSERT_NE((session).waitForWindow(::e2e::kStart), 0u) << (session).standardError();                  \
    } while (false)

namespace e2e {

/// The update ends on its success page; FINISH ends the program with status 0 and the keyboard
/// written and back in normal mode.
inline void expectSuccessThenFinish(UpdaterSession& session)
{
    ASSERT_LOOK(session, PageLook::Success, kUpdate);
    session.click(Probe::rightButtonX, Probe::slotY);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    expectUpdated(session);
}

} // namespace e2e
