/*
 * Checks a Button's signals by driving it directly through onMouse and onKey, and through the
 * pane's mouse routing and timers. The fixture creates the library and a button under the root,
 * then connects every signal to a lambda that appends a short tag to log. Each test compares log
 * with the tags it expects, in order. TearDown drops the fixture's button reference before
 * WidgetFixture tears down, and shuts the library down last.
 */
#include "pxl/Button.h"
#include "pxl/Label.h"
#include "pxl/Lib.h"

#include "WidgetFixture.h"
#include "uia/EventData.h"
#include "uia/EventIds.h"
#include "uia/resources/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Qor::PXL::Testing {
namespace {

class ButtonTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // A failed library start stops the test here, before any button is made.
        ASSERT_TRUE(Lib::init());
        button = std::make_shared<Button>();
        root->insertChildWidget(button, "b");
        button->style("OK", "button");
        // Formats a signal's data as "(source,doubleClick)". For example, a plain press from
        // source 1 gives "(1,0)" and the second press of a double click gives "(1,1)".
        const auto data = [](const Button::tSignalData* d) {
            return "(" + std::to_string(d->source) + "," + std::to_string(d->doubleClick) + ")";
        };
        // Also logs the x of the point, so a press sent through send() reads "@3", from the
        // position {3, 4} that send() uses.
        button->m_pressed.connect([this, data](const Button::tSignalData* d, const GP::Point& p) {
            log.push_back("pressed" + data(d) + "@" + std::to_string(p.x));
        });
        button->m_clicked.connect([this, data](const Button::tSignalData* d) { log.push_back("clicked" + data(d)); });
        button->m_alternateClicked.connect([this](const Button::tSignalData*) { log.push_back("alternate"); });
        button->m_released.connect([this] { log.push_back("released"); });
        button->m_contextClicked.connect([this](const UIA::MouseEventData*) { log.push_back("context"); });
        button->m_mouseEnter.connect([this] { log.push_back("enter"); });
        button->m_mouseLeave.connect([this] { log.push_back("leave"); });
        button->m_repeat.connect([this] { log.push_back("repeat"); });
        button->m_hover.connect([this] { log.push_back("hover"); });
    }
    // The button reference is released first so the root and pane go down without it.
    void TearDown() override
    {
        button.reset();
        WidgetFixture::TearDown();
        Lib::deInit();
    }
    // Every id gets the same event at {3, 4}. The loop reads button again for each id, so a slot
    // that resets button must be fed a single id.
    void send(std::initializer_list<std::uint32_t> ids)
    {
        UIA::MouseEventData ev;
        ev.pos = {3, 4};
        for (std::uint32_t id : ids)
            button->onMouse(id, &ev);
    }
    std::shared_ptr<Button> button;
    std::vector<std::string> log;
};

TEST_F(ButtonTest, MouseSequencesGiveTheirSignals)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> ids;
        std::vector<std::string> signals;
    };
    // The cases run one after another on the same button and only log is cleared, so state carries
    // over. "click right after a double click" starts from the state the "double click" case left
    // behind. "leave clears the double click" shows that a leave in between turns the next click
    // back into doubleClick 0. The last case lists ids that must emit nothing.
    const std::vector<Case> cases = {
        {"click", {100002, 100008, 100014}, {"pressed(1,0)@3", "released", "clicked(1,0)"}},
        {"double click",
         {100002, 100008, 100014, 100002, 100020, 100008},
         {"pressed(1,0)@3", "released", "clicked(1,0)", "pressed(1,0)@3", "pressed(1,1)@3", "clicked(1,1)",
          "released"}},
        {"click right after a double click", {100020, 100014}, {"pressed(1,1)@3", "clicked(1,1)", "clicked(1,1)"}},
        {"leave clears the double click", {100020, 1005, 100014},
         {"pressed(1,1)@3", "clicked(1,1)", "leave", "clicked(1,0)"}},
        {"right click", {100015}, {"context"}},
        {"enter and leave", {1004, 1005}, {"enter", "leave"}},
        {"other ids", {1, 100003, 100016}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        for (std::uint32_t id : c.ids)
            send({id});
        EXPECT_EQ(log, c.signals);
    }
}

// The button spans x 10..70 and y 10..30 once it is laid out. So {20, 15} is over it, while {150,
// 80} and {250, 150} are not.
TEST_F(ButtonTest, HoldingRepeatsOnTheFifthTickThenEveryTickUntilRelease)
{
    // Through the pane: its mouse routing presses and releases the button, its timers tick it.
    button->setPos({10, 10});
    button->setSize({60, 20});
    GP::Region invalid;
    // The pane is laid out before any mouse event so its routing can find the button under {20,
    // 15}.
    pane.update(invalid);
    const auto mouse = [this](std::uint32_t id, GP::Point pos, std::int32_t state = 0) {
        UIA::MouseButtonEventData data;
        data.pos = pos;
        data.button = 1;
        data.state = state;
        pane.onEvent(id, &data);
    };
    // Runs the pane's timers once per tick and returns the 1-based ticks whose log held a
    // "repeat". atTick runs after the count, so an event it sends first shows on the next tick.
    const auto repeatsOver = [this](int ticks, const std::function<void(int)>& atTick = {}) {
        std::vector<int> at;
        for (int t = 1; t <= ticks; ++t) {
            log.clear();
            pane.executeTimers();
            if (std::count(log.begin(), log.end(), "repeat"))
                at.push_back(t);
            if (atTick)
                atTick(t);
        }
        return at;
    };

    mouse(UIA::kEventMouseButton, {20, 15}, 1);
    ASSERT_EQ(pane.getPressedWidget(), button.get());
    // A hold gives nothing on ticks 1 to 4, then a repeat on every tick from 5. A leave sent after
    // tick 6 still gives 7 and 8.
    EXPECT_EQ(repeatsOver(8, [&](int t) {
                  if (t == 6)
                      mouse(UIA::kEventMouseLeave, {250, 150}); // leaving does not stop it
              }),
              (std::vector<int>{5, 6, 7, 8}));
    log.clear();
    // A release away from the button logs only "released", with no click.
    mouse(UIA::kEventMouseButton, {150, 80}, 2);
    EXPECT_EQ(log, std::vector<std::string>{"released"});
    EXPECT_TRUE(repeatsOver(10).empty()) << "a release stops the repetition";

    // The move brings the pointer back over the button before the second press.
    mouse(UIA::kEventMouseMove, {20, 15});
    mouse(UIA::kEventMouseButton, {20, 15}, 1);
    // The count starts again from the new press, so the first repeat comes at tick 5 once more.
    EXPECT_EQ(repeatsOver(5), std::vector<int>{5});
    log.clear();
    mouse(UIA::kEventMouseButton, {20, 15}, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"released", "clicked(1,0)"}));
    EXPECT_TRUE(repeatsOver(10).empty()) << "a click stops the repetition";
}

TEST_F(ButtonTest, ReturnIsHandledAndEmitsNothingInKeyModeZero)
{
    UIA::KeyEventData key;
    key.firstPress = true;
    struct Case {
        std::uint32_t id;
        UIA::KeyCode code;
        bool handled;
    };
    // With key mode zero, onKey handles the three codes listed as handled, and refuses code 6 and
    // id 1101. None of them emits a signal.
    for (const Case& c : {Case{1100, 5, true}, Case{1100, 0x800005, true}, Case{1100, 0x01000005, true},
                          Case{1100, 6, false}, Case{1101, 5, false}}) {
        key.key = c.code;
        EXPECT_EQ(button->onKey(c.id, &key), c.handled) << c.id << " " << c.code;
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(ButtonTest, ASlotMayDisconnectItselfOrDropTheButton)
{
    int first = 0;
    boost::signals2::connection self;
    // The slot disconnects itself on its first call, so the second of two clicks no longer reaches
    // it.
    self = button->m_clicked.connect([&](const Button::tSignalData*) {
        ++first;
        self.disconnect();
    });
    send({100014, 100014});
    EXPECT_EQ(first, 1);

    std::weak_ptr<Button> weak = button;
    // Clearing the root's children and resetting the fixture's pointer inside the slot drops the
    // button while it is still emitting. weak then shows it was destroyed once the call returns.
    button->m_released.connect([this](auto&&...) {
        root->clearChildren();
        button.reset();
    });
    send({100008});
    EXPECT_TRUE(weak.expired());
}

TEST_F(ButtonTest, TextMeasuresWithTheDefaultFontAndInnerMargins)
{
    const UIA::Font* font = button->getFontProperty();
    ASSERT_NE(font, nullptr);
    // The margins add 4 to the width and 6 to the height.
    button->setMargin({1, 2, 3, 4});
    // The width follows the widest line, "abcd", plus 4.
    EXPECT_EQ(button->getWidthForText("ab\nabcd"), font->getStringWidth("abcd", 4) + 4);
    // The height is one character height per line plus 6.
    EXPECT_EQ(button->getHeightForText("ab\nabcd"), 2 * font->getCharHeight() + 6);
    // Empty text still measures as one line.
    EXPECT_EQ(button->getHeightForText(""), font->getCharHeight() + 6);
}

TEST_F(ButtonTest, SetTextInvalidatesOnlyOnChangeAndDropsInvalidUtf8)
{
    update();
    // Invalid regions are reset after the update, so any new invalidation would change the aspects
    // read next.
    button->resetInvalidRegions();
    const std::uint32_t before = button->getInvalidAspects();
    // Setting the text the button already has ("OK", from style) leaves the invalid aspects as
    // they were.
    button->setText("OK");
    EXPECT_EQ(button->getInvalidAspects(), before);
    // The bytes that are not valid UTF-8 are dropped, leaving "ab". Measuring the stored text
    // afterwards must not throw.
    button->setText(std::string("a\xFF" "b\xC0\xAF"));
    EXPECT_EQ(button->getText(), "ab");
    EXPECT_NO_THROW((void)button->getWidthForText(button->getText()));
}

TEST(LabelTest, StyleSetsTextThenClass)
{
    Label label;
    // style sets the text and the style symbol, while the class stays "Label".
    label.style("Title", "title");
    EXPECT_EQ(label.getText(), "Title");
    EXPECT_EQ(label.getStyle(), qor::symbol(std::string("title")));
    EXPECT_EQ(label.getClass(), qor::symbol(std::string("Label")));
}

} // namespace
} // namespace Qor::PXL::Testing
