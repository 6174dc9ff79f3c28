#pragma once

// What the scenarios share: the checks of what the keyboard received.
#include "UpdaterSession.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>

#include <X11/keysym.h>

namespace e2e {

inline const std::string kQuestion = "VESSA FIRMWARE UPDATER";

/// The summary a keyboard gives after a whole update.
inline void expectUpdated(const UpdaterSession& session)
{
    const auto summary = session.simSummary();
    ASSERT_EQ(summary.count("mode"), 1u) << session.standardError();
    EXPECT_EQ(summary.at("mode"), "normal");
    EXPECT_EQ(summary.at("blocks"), "590");
    EXPECT_EQ(summary.at("image"), "complete");
    EXPECT_EQ(summary.at("manifested"), "yes");
    EXPECT_EQ(summary.at("back-in-normal-mode"), "yes");
    EXPECT_EQ(summary.at("release"), "0x0041");
}

/// The summary of a keyboard that was never written.
inline void expectUntouched(const UpdaterSession& session, const std::string& mode = "normal")
{
    const auto summary = session.simSummary();
    ASSERT_EQ(summary.count("mode"), 1u) << session.standardError();
    EXPECT_EQ(summary.at("mode"), mode);
    EXPECT_EQ(summary.at("blocks"), "0");
    EXPECT_EQ(summary.at("image"), "none");
}

/// The ways a person ends the program.
enum class QuitWay { QuitButton, ControlQ, CloseRequest, Menu, Terminate };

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
    }
    return "";
}

inline std::ostream& operator<<(std::ostream& out, QuitWay way) { return out << toString(way); }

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
    }
    return false;
}

} // namespace e2e

#define ASSERT_LOOK(session, look, bound)                                                                  \
    do {                                                                                                   \
        ::e2e::PageLook seen_ = ::e2e::PageLook::Unknown;                                                  \
        ASSERT_TRUE((session).waitForLook(look, bound, &seen_))                                            \
            << "waited for " << toString(look) << ", saw " << toString(seen_) << "\n"                      \
            << (session).standardError();                                                                  \
    } while (false)

#define ASSERT_STARTED(session)                                                                            \
    do {                                                                                                   \
        ASSERT_TRUE((session).start());                                                                    \
        ASSERT_NE((session).waitForWindow(::e2e::kStart), 0u) << (session).standardError();                \
    } while (false)
