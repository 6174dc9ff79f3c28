/*
 * Checks the update wizard's widget tree and its layout rules. describe() flattens a tree into one
 * text line per widget, so the whole structure is compared against a fixed list. Other tests cover
 * the about title's size attribute, the value-and-caption row builder, vertical centring of the
 * information text, centring of the about box, and closing it by a click. The layout tests declare
 * style values through the fixture's style member, size its pane, and lay the tree out with tick
 * before reading positions and sizes.
 */
#include "updater/UpdateWizardMainWidget.h"

#include "updater/ControlWithLabel.h"
#include "updater/WizardAttributes.h"
#include "WizardFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Qor;
using testing_support::makeWizard;
using testing_support::WizardFixture;
namespace GP = Qor::GP;

/// One line per widget, indented by depth: id, type, class, stacking, text, attributes and the
/// flags that are not the default.
void describe(const PXL::Widget& w, int depth, std::vector<std::string>& out)
{
    // The root has an empty id, so its line starts with the separating space, as in "
    // Bar.FirmwareUpdaterMainWidget".
    std::string line = std::string(std::size_t(depth) * 2, ' ') + w.getId().string() + " " + w.getClass().string();
    if (!w.getStyle().string().empty())
        line += "." + w.getStyle().string();
    // A widget can match more than one cast, and each match appends its own part.
    if (const auto* bar = dynamic_cast<const PXL::Bar*>(&w))
        line += " align=" + std::to_string(bar->getAlignment());
    if (const auto* label = dynamic_cast<const PXL::Label*>(&w))
        line += " '" + label->getText() + "'";
    if (const auto* button = dynamic_cast<const PXL::Button*>(&w))
        line += " '" + button->getText() + "'";
    // Attributes are listed in the order the attribute map yields them.
    for (const auto& [key, value] : w.getAttributes())
        line += " [" + key.string() + "=" + value + "]";
    // Only flags that differ from the default appear, so most lines carry none.
    if (!w.isActive())
        line += " inactive";
    if (!w.hasFlags(PXL::Widget::eEnabled))
        line += " disabled";
    if (w.isNoAlign())
        line += " noalign";
    out.push_back(line);
    // Children are visited depth-first in order, so the list order is the tree order.
    for (const auto& child : w.getChildren())
        describe(*child, depth + 1, out);
}

TEST(UpdateWizardMainWidgetTest, BuildsTheWholeTreeOnce)
{
    const auto wizard = makeWizard();
    std::vector<std::string> tree;
    describe(*wizard, 0, tree);
    const std::vector<std::string> expected = {
        " Bar.FirmwareUpdaterMainWidget align=16",
        "  FirmwareUpdaterTitlePanel Bar.FirmwareUpdaterTitlePanel align=4096",
        "    FirmwareUpdaterTitlePanelHeadline Label 'VESSA FIRMWARE UPDATER'",
        "      FirmwareUpdaterTitlePanelAbout Button.FirmwareUpdaterTitlePanelAbout 'About'",
        "  FirmwareUpdaterBodyPanel Bar.FirmwareUpdaterBodyPanel align=16",
        "    FirmwareUpdaterFirmwarePanel Bar.FirmwareUpdaterFirmwarePanel align=16",
        "      FirmwareUpdaterFirmwarePanelBody Bar.FirmwareUpdaterFirmwarePanelBody align=1",
        "        FirmwareUpdaterFirmwarePanelRevisions Bar.FirmwareUpdaterFirmwarePanelRevisions align=16",
        "          FirmwareUpdaterFirmwarePanelRevisionsRow Bar align=1",
        "            Value Label.FirmwareUpdaterNewestFirmwareRevisionValue ''",
        "            Label Label.FirmwareUpdaterNewestFirmwareRevisionLabel 'Updater Firmware'",
        "          FirmwareUpdaterFirmwarePanelRevisionsRow Bar align=1",
        "            Value Label.FirmwareUpdaterInstalledFirmwareRevisionValue ''",
        "            Label Label.FirmwareUpdaterInstalledFirmwareRevisionLabel 'Installed Firmware'",
        "          FirmwareUpdaterFirmwarePanelRevisionsRow Bar align=1",
        "            Value Label.FirmwareUpdaterSerialNumberValue ''",
        "            Label Label.FirmwareUpdaterSerialNumberLabel 'Serial Number'",
        "        FirmwareUpdaterFirmwarePanelDeviceImage Bar.FirmwareUpdaterFirmwarePanelDeviceImage align=16 "
        "[product=Vessa]",
        "          FirmwareUpdaterFirmwarePanelDeviceImageOverlay Label ''",
        "    FirmwareUpdaterInfoPanel Bar.Panel align=1",
        "      FirmwareUpdaterInfoPanelIcon Label ''",
        "      FirmwareUpdaterSpinningProgressWheel Bar.Panel align=1 inactive",
        "      FirmwareUpdaterInfoPanelLabelBar Bar align=16",
        "        FirmwareUpdaterInfoPanelLabel MultilineLabel",
        "    FirmwareUpdaterButtonPanel Bar.Panel align=4096",
        "      FirmwareUpdaterButtonAction Button '?ACTION?'",
        "      FirmwareUpdaterButtonQuit Button 'QUIT'",
        "  FirmwareUpdaterOverlay Button '' inactive noalign",
        "    FirmwareUpdaterOverlayPanel Bar.Panel align=16 disabled",
        "      FirmwareUpdaterAboutTitle Label 'VESSA FIRMWARE UPDATER' disabled",
        "      FirmwareUpdaterAboutInfos Bar.Panel align=1 disabled",
        "        FirmwareUpdaterAboutVersion Label 'Vessa Firmware Updater 1.4.0' disabled",
        "        FirmwareUpdaterAboutCopyright Label '(c) 2026 Qor' disabled",
        "      FirmwareUpdaterAboutFirmwareRevision Label '' disabled",
        "      FirmwareUpdaterAboutContributors Bar.Panel align=16",
        "        FirmwareUpdaterAboutContributorsLine Label 'first line' disabled",
        "        FirmwareUpdaterAboutContributorsLine Label 'second line' disabled",
        "        FirmwareUpdaterAboutContributorsLine Label 'third line' disabled",
        "        FirmwareUpdaterAboutContributorsLine Label 'fourth line' disabled",
        "        FirmwareUpdaterAboutContributorsLine Label '' disabled",
    };
    // The whole vector is compared, so any added, removed, renamed or reordered widget fails here.
    EXPECT_EQ(tree, expected);

    // The widgets the pages address are the ones in the tree.
    EXPECT_EQ(wizard->getInfoText()->getParent()->getParent(), wizard->getInfoPanel().get());
    EXPECT_EQ(wizard->getProgressWheel()->getParent(), wizard->getInfoPanel().get());
    EXPECT_TRUE(wizard->getInfoText()->isAutoResize());
    EXPECT_EQ(wizard->getAboutButton()->getParent()->getParent(), wizard->getTitlePanel().get());
    // A new wizard starts with no device connected and an update result of 0.
    EXPECT_EQ(wizard->getState(), UpdateWizardMainWidget::NoDeviceConnected);
    EXPECT_EQ(wizard->getUpdateResult().load(), 0);
    // Every button takes the hover state.
    for (const auto* button : {wizard->getAboutButton().get(), wizard->getActionButton().get(),
                               wizard->getQuitButton().get(), wizard->getAboutOverlay().get()})
        EXPECT_TRUE(button->hasFlags(PXL::Widget::eCanHover));
}

TEST(UpdateWizardMainWidgetTest, AboutTitleIsLargeFromThirtySevenBytes)
{
    // Twenty characters each: sixteen or seventeen of them two bytes long.
    std::string twoByte;
    // Each "\xC3\xA9" is one two-byte UTF-8 character.
    for (int i = 0; i < 17; ++i)
        twoByte += "\xC3\xA9";
    const struct {
        std::string title;
        bool large;
    } rows[] = {
        {twoByte.substr(0, 32) + "abcd", false},  // 36 bytes
        {twoByte + "abc", true},                   // 37 bytes
        {"VESSA FIRMWARE UPDATER", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title.size());
        const auto wizard = makeWizard(row.title);
        // Below the threshold the attribute is absent rather than set to another value.
        const std::string* attribute = wizard->getAboutTitle()->getAttributes().getAttribute(s_symTitleLength);
        if (row.large) {
            ASSERT_NE(attribute, nullptr);
            EXPECT_EQ(*attribute, "large");
        } else {
            EXPECT_EQ(attribute, nullptr);
        }
    }
}

class UpdateWizardLayoutTest : public WizardFixture {};

TEST_F(UpdateWizardLayoutTest, ControlWithLabelStacksTheValueLeftOfItsCaption)
{
    std::shared_ptr<PXL::Label> value;
    // The builder fills value through its first argument and returns the row holding value and
    // caption.
    const auto row = GUI::createControlWithLabel(value, "ValueClass", "LabelClass", "Caption");
    ASSERT_EQ(row->getChildren().size(), 2u);
    const auto& caption = static_cast<const PXL::Label&>(*row->getChildren()[1]);
    EXPECT_EQ(row->getChildren()[0], value);
    EXPECT_TRUE(row->isHorizontal());
    EXPECT_EQ(value->getId(), "Value");
    EXPECT_EQ(value->getStyle(), "ValueClass");
    EXPECT_EQ(caption.getId(), "Label");
    EXPECT_EQ(caption.getStyle(), "LabelClass");
    EXPECT_EQ(caption.getText(), "Caption");

    // In a pane the row is as tall as its taller label plus its own inner margins.
    auto holder = std::make_shared<PXL::Bar>();
    holder->style(PXL::eAlignBottom, nullptr);
    holder->insertChildWidget(row, "row");
    style->declare(*value, "width", 40);
    style->declare(*value, "height", 20);
    style->declare(caption, "width", 60);
    style->declare(caption, "height", 26);
    style->declare(*row, "margin-top", 2);
    style->declare(*row, "margin-bottom", 3);
    pane.setSize({300, 200});
    pane.setRoot(holder, "holder");
    tick();
    tick();
    // The taller caption, 26, plus margins 2 and 3 gives 31.
    EXPECT_EQ(row->getSize().y, 31);
    EXPECT_EQ(value->getPos().x, 0);
    // The value is first, and the caption starts at the value's width, 40.
    EXPECT_EQ(caption.getPos().x, 40);
    // Detaches the root so the pane no longer holds the holder.
    pane.setRoot(nullptr, "");
}

TEST_F(UpdateWizardLayoutTest, InformationTextIsCentredAgainstItsPanel)
{
    const auto& text = wizard->getInfoText();
    // Before the first layout the text has no height and keeps its place.
    wizard->onChildsAligned();
    // Before any layout the text has height 0, and onChildsAligned leaves it at (0,0).
    EXPECT_EQ(text->getPos(), (GP::Point{0, 0}));

    style->declare(*text->getParent(), "width", 400);
    attach();
    const struct {
        const char* text;
        int panelHeight;
        int marginTop;
    } rows[] = {
        {"one line", 90, 0},
        {"one line", 91, 0},
        {"one\nof\nfour\nlines", 90, 0},
        {"one\nof\nfour\nlines", 90, 5},
        {"one\nof\nfour\nlines", 17, 0},  // the text is taller than the panel
    };
    int oneLine = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " in " + std::to_string(row.panelHeight));
        style->declare(*wizard->getInfoPanel(), "height", row.panelHeight);
        style->declare(*text, "margin-top", row.marginTop);
        // Marks the panel's style as changed so the new height and margin apply on the next
        // layout.
        wizard->getInfoPanel()->setStyleSheetChanged();
        text->setText(row.text);
        tick();
        tick();
        const int height = text->getSize().y;
        ASSERT_GT(height, 0);
        // The first zero-margin row fixes one line's height, and later zero-margin rows must be
        // that times their line count.
        if (row.marginTop == 0 && oneLine == 0)
            oneLine = height;
        if (row.marginTop == 0) {
            EXPECT_EQ(height, oneLine * int(text->getLineCount()));
        }
        EXPECT_EQ(wizard->getInfoPanel()->getSize().y, row.panelHeight);
        // Halved toward minus infinity, less the text's own top margin.
        const int spare = row.panelHeight - height;
        // Spare 7 gives 3, spare −7 gives (−8) / 2 = −4 where plain −7 / 2 would give −3, and
        // spare 10 with margin 5 gives 0.
        const int expected = (spare >= 0 ? spare / 2 : (spare - 1) / 2) - row.marginTop;
        EXPECT_EQ(text->getPos(), (GP::Point{0, expected}));
    }
    // The last row's text is taller than its 17-pixel panel, so it starts above the panel's top.
    EXPECT_LT(text->getPos().y, 0);
}

TEST_F(UpdateWizardLayoutTest, AboutBoxIsCentredWithTheOddPixelRightAndBelow)
{
    // The margins imply a 450 × 274 box. The spare is split with the smaller half left and top:
    // 627 − 450 = 177 gives 88 and 89, 335 − 274 = 61 gives 30 and 31. A spare of −1 gives 0 and
    // −1, and −2 gives −1 and −1.
    const struct {
        GP::Point wizardSize;
        PXL::Margin margin;
    } rows[] = {
        {{627, 335}, {88, 30, 89, 31}},
        {{451, 275}, {0, 0, 1, 1}},
        {{449, 273}, {0, 0, -1, -1}},
        {{448, 272}, {-1, -1, -1, -1}},
        {{627, 335}, {88, 30, 89, 31}},  // opening again follows the new size
    };
    const auto& overlay = wizard->getAboutOverlay();
    attach();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.wizardSize.x) + " x " + std::to_string(row.wizardSize.y));
        pane.setSize(row.wizardSize);
        tick();
        wizard->showAbout();
        EXPECT_TRUE(overlay->isActive());
        EXPECT_EQ(overlay->getPos(), (GP::Point{0, 0}));
        EXPECT_EQ(overlay->getSize(), row.wizardSize);
        // The margin lists left, top, right and bottom.
        EXPECT_EQ(overlay->getMargin(), row.margin);
        // Its panel fills the box's height, left to right from the margin.
        EXPECT_EQ(wizard->getAboutPanel()->getPos(), (GP::Point{0, 0}));
        EXPECT_EQ(wizard->getAboutPanel()->getSize().y, 274);
        // The About command while it is open keeps it open.
        wizard->showAbout();
        EXPECT_TRUE(overlay->isActive());
        wizard->hideAbout();
        EXPECT_FALSE(overlay->isActive());
    }
}

TEST_F(UpdateWizardLayoutTest, AClickAnywhereOnTheOverlayClosesIt)
{
    // A title bar with the About button inside its headline, as a sheet places it.
    const auto& about = wizard->getAboutButton();
    PXL::Widget& headline = *about->getParent();
    style->declare(*wizard->getTitlePanel(), "height", 48);
    style->declare(headline, "width", 627);
    style->declare(*about, "x", 500);
    style->declare(*about, "y", 10);
    style->declare(*about, "width", 72);
    style->declare(*about, "height", 26);
    style->declare(*wizard->getAboutPanel(), "width", 450);
    attach();
    tick();
    // 500 + 72 / 2 = 536 and 10 + 26 / 2 = 23.
    const GP::Point aboutAt = centreOf(*about);
    ASSERT_EQ(aboutAt, (GP::Point{536, 23}));

    const auto& overlay = wizard->getAboutOverlay();
    // The second round shows the overlay opens and closes again after each kind of closing click.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Where the About button is, the box, and a corner outside the box all close it.
        for (const GP::Point at : {GP::Point{313, 167}, aboutAt, GP::Point{5, 330}}) {
            // Each round first opens the overlay with a click on the About button, then closes it
            // with the click under test.
            click(aboutAt);
            tick();
            ASSERT_TRUE(overlay->isActive());
            click(at);
            tick();
            EXPECT_FALSE(overlay->isActive()) << at.x << "," << at.y;
        }
    }
}

} // namespace
