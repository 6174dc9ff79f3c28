/*
 * Tests Message::show against QuietAlerts, which records every alert it is asked to show and
 * answers with a queued answer if there is one, or else as if Return were pressed. The tests cover
 * each button set with its tags, what Return answers, an unknown button set, how texts and icons
 * turn into the recorded alert, and the functor that replaces the alert entirely. A last test
 * checks the 255-character cap of Application::setName. TearDown clears the functor and resets the
 * run loop, so no hook outlives its test.
 */
#include "gp/Message.h"

#include "gp/Application.h"
#include "platform/appkit/Alert.h"
#include "platform/cf/RunLoop.h"
#include "support/ScopedHooks.h"

#include <gtest/gtest.h>

namespace {

using Qor::GP::Message;
using platform::appkit::AlertButton;
using platform::appkit::AlertStyle;

class MessageTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Message::s_showMessageFunctor = nullptr;
        platform::cf::RunLoop::current().resetForTests();
    }

    testing_support::QuietAlerts m_alerts;
};

// Each set lists its buttons in display order with fixed tags: OK 0, Cancel 1, Yes 2, No 3, Abort
// 4, Retry 5, Ignore 6. With eNoButton, no default tag is recorded.
TEST_F(MessageTest, ButtonSetsInOrderWithTheirTags)
{
    const struct {
        Message::eType type;
        std::vector<AlertButton> buttons;
    } cases[] = {
        {Message::eOK, {{"OK", 0}}},
        {Message::eOKCancel, {{"OK", 0}, {"Cancel", 1}}},
        {Message::eYesNo, {{"Yes", 2}, {"No", 3}}},
        {Message::eYesNoCancel, {{"Yes", 2}, {"No", 3}, {"Cancel", 1}}},
        {Message::eRetryCancel, {{"Retry", 5}, {"Cancel", 1}}},
        {Message::eAbortRetryIgnore, {{"Abort", 4}, {"Retry", 5}, {"Ignore", 6}}},
    };
    for (const auto& c : cases) {
        Message::show("text", c.type, Message::eNoButton, Message::eIconNone, "Caption");
        ASSERT_FALSE(m_alerts->shown().empty());
        EXPECT_EQ(m_alerts->shown().back().buttons, c.buttons) << c.type;
        EXPECT_FALSE(m_alerts->shown().back().defaultTag.has_value()) << c.type;
    }
}

TEST_F(MessageTest, ReturnAnswersTheDefaultButton)
{
    // No answer is queued, so the recorded alert answers its default button, No.
    EXPECT_EQ(Message::show("Quit?", Message::eYesNo, Message::eButtonNo, Message::eIconWarning, nullptr),
              Message::eButtonNo);
    // No default button: the single OK still answers Return.
    EXPECT_EQ(Message::show("Error", Message::eOK, Message::eNoButton, Message::eIconNone, nullptr),
              Message::eButtonOK);
    // A queued answer takes precedence over the default button.
    m_alerts->pushAnswer(Message::eButtonYes);
    EXPECT_EQ(Message::show("Quit?", Message::eYesNo, Message::eButtonNo, Message::eIconWarning, nullptr),
              Message::eButtonYes);
}

TEST_F(MessageTest, UnknownButtonSetShowsNothing)
{
    // A type outside the enum shows no alert and returns the default button it was given, here
    // Retry.
    EXPECT_EQ(Message::show("x", static_cast<Message::eType>(9), Message::eButtonRetry, Message::eIconNone, nullptr),
              Message::eButtonRetry);
    EXPECT_TRUE(m_alerts->shown().empty());
}

TEST_F(MessageTest, TextsAndStyle)
{
    // The invalid bytes are dropped from both texts, as the expected "bad byte" and "Caption"
    // show.
    Message::show("bad \xFF" "byte", Message::eOK, Message::eNoButton, Message::eIconError, "Cap\xC3tion");
    // An unknown icon leaves the style unset, and a null caption falls back to the application
    // name.
    Message::show("plain", Message::eOK, Message::eNoButton, static_cast<Message::eIcon>(9), nullptr);
    ASSERT_EQ(m_alerts->shown().size(), 2u);
    EXPECT_EQ(m_alerts->shown()[0].caption, "Caption");
    EXPECT_EQ(m_alerts->shown()[0].message, "bad byte");
    EXPECT_EQ(m_alerts->shown()[0].style, AlertStyle::Critical);
    EXPECT_EQ(m_alerts->shown()[1].caption, Qor::GP::Application::s_pAppName);
    EXPECT_FALSE(m_alerts->shown()[1].style.has_value());

    // Question and information icons map to the same Informational style as no icon.
    const struct {
        Message::eIcon icon;
        AlertStyle style;
    } styles[] = {{Message::eIconNone, AlertStyle::Informational},
                  {Message::eIconError, AlertStyle::Critical},
                  {Message::eIconWarning, AlertStyle::Warning},
                  {Message::eIconQuestion, AlertStyle::Informational},
                  {Message::eIconInformation, AlertStyle::Informational}};
    for (const auto& s : styles) {
        Message::show("x", Message::eOK, Message::eNoButton, s.icon, nullptr);
        EXPECT_EQ(m_alerts->shown().back().style, s.style) << s.icon;
    }
}

TEST_F(MessageTest, FunctorTakesOverEntirely)
{
    std::string seen;
    // The functor's return value comes back from show unchanged, and no alert is recorded at all.
    Message::s_showMessageFunctor = [&](const Qor::GP::CharSequence<char>& text, Message::eType, Message::eButton,
                                        Message::eIcon, const char*) {
        seen = text.str();
        return Message::eButtonIgnore;
    };
    EXPECT_EQ(Message::show("hello", Message::eYesNo, Message::eButtonNo, Message::eIconNone, nullptr),
              Message::eButtonIgnore);
    EXPECT_EQ(seen, "hello");
    EXPECT_TRUE(m_alerts->shown().empty());
}

TEST(Application, NameKeepsAtMost255Characters)
{
    // s_pAppName is global and read by other tests, so it is saved here and restored at the end.
    const std::string saved = Qor::GP::Application::s_pAppName;
    Qor::GP::Application::setName(std::string(300, 'n').c_str());
    EXPECT_EQ(std::string(Qor::GP::Application::s_pAppName), std::string(255, 'n'));
    // After a null name, the stored name is still 255 characters long.
    Qor::GP::Application::setName(nullptr);
    EXPECT_EQ(std::string(Qor::GP::Application::s_pAppName).size(), 255u);
    Qor::GP::Application::setName(saved.c_str());
}

} // namespace
