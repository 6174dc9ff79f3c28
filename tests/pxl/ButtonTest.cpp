#include "pxl/Button.h"
#include "pxl/Label.h"
#include "pxl/Lib.h"

#include "WidgetFixture.h"
#include "uia/EventData.h"
#include "uia/resources/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qor::PXL::Testing {
namespace {

class ButtonTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        ASSERT_TRUE(Lib::init());
        button = std::make_shared<Button>();
        root->insertChildWidget(button, "b");
        button->style("OK", "button");
        const auto data = [](const Button::tSignalData* d) {
            return "(" + std::to_string(d->source) + "," + std::to_string(d->doubleClick) + ")";
        };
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
    void TearDown() override
    {
        button.reset();
        WidgetFixture::TearDown();
        Lib::deInit();
    }
    void send(std::initializer_list<std::uint32_t> ids)
    {
        UIA::MouseEventData ev;
        ev.pos = {3, 4};
        for (std::uint32_t id : ids)
            button->onMouse(id, &ev);
    }
    /// One pane tick: counts the button's timer down and fires it at 0.
    void tick()
    {
        const int left = pane.getTimerEntry(*button);
        if (left <= 0)
            return;
        pane.setTimerEntry(*button, left - 1);
        if (left == 1)
            button->onTimer();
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

TEST_F(ButtonTest, HoldingRepeatsOnTheFifthTickThenEveryTickUntilRelease)
{
    send({100002});
    log.clear();
    std::vector<int> repeatTicks;
    for (int t = 1; t <= 8; ++t) {
        tick();
        if (!log.empty() && log.back() == "repeat") {
            repeatTicks.push_back(t);
            log.clear();
        }
        if (t == 6)
            send({1005}); // leaving does not stop it
    }
    EXPECT_EQ(repeatTicks, (std::vector<int>{5, 6, 7, 8}));
    send({100008});
    log.clear();
    for (int t = 0; t < 10; ++t)
        tick();
    EXPECT_TRUE(log.empty());

    send({100002});
    for (int t = 0; t < 5; ++t)
        tick();
    send({100014});
    log.clear();
    for (int t = 0; t < 10; ++t)
        tick();
    EXPECT_TRUE(log.empty()) << "a click stops the repetition";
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
    self = button->m_clicked.connect([&](const Button::tSignalData*) {
        ++first;
        self.disconnect();
    });
    send({100014, 100014});
    EXPECT_EQ(first, 1);

    std::weak_ptr<Button> weak = button;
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
    button->setMargin({1, 2, 3, 4});
    EXPECT_EQ(button->getWidthForText("ab\nabcd"), font->getStringWidth("abcd", 4) + 4);
    EXPECT_EQ(button->getHeightForText("ab\nabcd"), 2 * font->getCharHeight() + 6);
    EXPECT_EQ(button->getHeightForText(""), font->getCharHeight() + 6);
}

TEST_F(ButtonTest, SetTextInvalidatesOnlyOnChangeAndDropsInvalidUtf8)
{
    update();
    button->resetInvalidRegions();
    const std::uint32_t before = button->getInvalidAspects();
    button->setText("OK");
    EXPECT_EQ(button->getInvalidAspects(), before);
    button->setText(std::string("a\xFF" "b\xC0\xAF"));
    EXPECT_EQ(button->getText(), "ab");
    EXPECT_NO_THROW((void)button->getWidthForText(button->getText()));
}

TEST(LabelTest, StyleSetsTextThenClass)
{
    Label label;
    label.style("Title", "title");
    EXPECT_EQ(label.getText(), "Title");
    EXPECT_EQ(label.getStyle(), qor::symbol(std::string("title")));
    EXPECT_EQ(label.getClass(), qor::symbol(std::string("Label")));
}

} // namespace
} // namespace Qor::PXL::Testing
