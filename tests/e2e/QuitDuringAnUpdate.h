#pragma once

// The quit question asked on the writing page, and what follows its answer.
#include "ScenarioChecks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include <X11/keysym.h>

namespace e2e {

// A slow download (20 ms a block, about 12 s) so that the question lands in its middle.
class QuitDuringAnUpdate : public ::testing::Test {
protected:
    /// `settings` come on top of the slow download.
    explicit QuitDuringAnUpdate(std::string name = "quit-during", tSettings settings = {})
        : session(std::move(name), withSlowDownload(std::move(settings)))
    {
    }

    static tSettings withSlowDownload(tSettings settings)
    {
        settings.emplace_back("QOR_SIM_BLOCK_MS", "20");
        return settings;
    }

    UpdaterSession session;

    // Starts the update and stays on the writing page.
    bool startWriting()
    {
        if (!session.start() || !session.waitForWindow(kStart) ||
            !session.waitForLook(PageLook::UpdateAvailable, kStart))
            return false;
        session.click(Probe::rightButtonX, Probe::slotY);
        return session.waitForLook(PageLook::Updating, kSwitch);
    }

    // The question's window once it shows within the bound; 0 when it does not.
    unsigned long waitForQuestion(std::chrono::milliseconds bound = 30s)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        unsigned long question = 0;
        while (!(question = session.findWindow(kQuestion)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(25ms);
        return question;
    }

    bool waitForQuestionGone()
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (session.findWindow(kQuestion) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(25ms);
        return session.findWindow(kQuestion) == 0;
    }

    // Starts the update and asks to quit on the writing page: the question's window.
    unsigned long askToQuitWhileWriting()
    {
        if (!startWriting())
            return 0;
        session.pressKey(XK_q, true);
        return waitForQuestion();
    }

    // Yes is the rightmost button of the question, 20 from its right edge and 16 from its
    // bottom, at least 84 wide.
    void clickYes(unsigned long question)
    {
        int width = 0, height = 0;
        ASSERT_TRUE(session.windowSize(question, width, height));
        session.clickIn(question, width - 20 - 42, height - 16 - 10);
        ASSERT_TRUE(waitForQuestionGone()) << "the question stays";
    }

    // After a confirmed quit the writing page stays and the program serves it until the
    // keyboard is written and back in normal mode; only then does it end, with status 0.
    void expectTheQuitWaitsForTheKeyboard()
    {
        EXPECT_TRUE(session.running()) << session.standardError();
        ASSERT_LOOK(session, PageLook::Updating, 5s);
        EXPECT_EQ(session.simSummary().count("mode"), 0u) << "the keyboard summary comes only at exit";
        EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
        expectUpdated(session);
    }
};

} // namespace e2e
