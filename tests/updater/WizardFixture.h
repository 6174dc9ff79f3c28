#pragma once

#include "pxl/Lib.h"
#include "pxl/MultilineLabel.h"
#include "pxl/Pane.h"
#include "pxl/RuleStyle.h"
#include "uia/EventData.h"
#include "uia/EventIds.h"
#include "updater/SpinningProgressWheel.h"
#include "updater/UpdateWizardMainWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

namespace GP = Qor::GP;

/// The wizard with the updater's texts, made with `title`.
inline std::shared_ptr<Qor::UpdateWizardMainWidget> makeWizard(std::string title = "VESSA FIRMWARE UPDATER")
{
    return std::make_shared<Qor::UpdateWizardMainWidget>(
        "VESSA-SERIES Keyboard", "Vessa", "Vessa", "Vessa Firmware Updater", std::move(title), "(c) 2026 Qor",
        "1.4.0", "first line", "second line", "third line", "fourth line", "");
}

/// The wizard as the root of a 627 x 335 pane, in the library's default font, with sizes from
/// a fake style instead of a sheet.
class WizardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Qor::PXL::Lib::init());
        previous = Qor::PXL::StyleLookup::install(style);
    }
    void TearDown() override
    {
        pane.setRoot(nullptr, "");
        wizard.reset();
        Qor::PXL::StyleLookup::install(previous);
        Qor::PXL::Lib::deInit();
    }

    /// Puts the wizard into the pane and lays it out.
    void attach(GP::Point size = {627, 335})
    {
        pane.setSize(size);
        pane.setRoot(wizard, "FirmwareUpdaterMainWidget");
        tick();
    }
    /// The sizes the shipped sheet gives the panels and buttons.
    void styleLikeTheSkin()
    {
        style->declare(*wizard->getTitlePanel(), "height", 48);
        style->declare(*wizard->getBodyPanel(), "height", 287);
        style->declare(*wizard->getFirmwarePanel(), "height", 140);
        style->declare(*wizard->getInfoPanel(), "height", 96);
        style->declare(*wizard->getButtonPanel(), "height", 51);
        style->declare(*wizard->getActionButton(), "width", 112);
        style->declare(*wizard->getQuitButton(), "width", 112);
    }
    /// One pane tick: the widget timers, then layout.
    void tick()
    {
        pane.executeTimers();
        GP::Region invalid;
        pane.update(invalid);
    }
    /// A left click at a pane position; `state` 3 makes the press a double click's second one.
    void click(GP::Point at, int state = 1)
    {
        Qor::UIA::MouseButtonEventData button;
        button.pos = at;
        button.button = 1;
        button.state = state;
        pane.onEvent(Qor::UIA::kEventMouseButton, &button);
        button.state = 2;
        pane.onEvent(Qor::UIA::kEventMouseButton, &button);
    }
    /// The centre of a widget in pane coordinates.
    static GP::Point centreOf(const Qor::PXL::Widget& w)
    {
        return {w.getAbsolutePos().x + w.getSize().x / 2, w.getAbsolutePos().y + w.getSize().y / 2};
    }

    std::shared_ptr<Qor::PXL::Testing::RuleStyle> style = std::make_shared<Qor::PXL::Testing::RuleStyle>();
    std::shared_ptr<Qor::PXL::StyleLookup> previous;
    Qor::PXL::Pane pane;
    std::shared_ptr<Qor::UpdateWizardMainWidget> wizard = makeWizard();
};

} // namespace testing_support
