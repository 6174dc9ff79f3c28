/*
 * Builds the wizard's fixed widget tree once, in the constructor: a title panel, a body of
 * firmware, information and button panels, and an about overlay placed over them. Buttons reach
 * the wizard's member functions through onClicked, so a click calls a method such as onAction or
 * showAbout. After each layout pass onChildsAligned re-centres the information text. showAbout and
 * hideAbout switch the overlay on and off and move the keyboard focus between the box and the
 * page's marked button.
 */
#include "updater/UpdateWizardMainWidget.h"

#include "gp/Format.h"
#include "pxl/MultilineLabel.h"
#include "updater/ControlWithLabel.h"
#include "updater/SpinningProgressWheel.h"
#include "updater/WizardAttributes.h"

namespace Qor {

// Only deviceName arrives by const reference and is copied; the other texts are moved. All members
// are set before the body runs, and they must be, because createTitle, createFirmwarePanel and
// createAboutOverlay read m_title, m_productCode and the about texts.
UpdateWizardMainWidget::UpdateWizardMainWidget(const std::string& deviceName, std::string productCode,
                                               std::string secondaryProductCode, std::string appName,
                                               std::string title, std::string copyright, std::string version,
                                               std::string contributors1, std::string contributors2,
                                               std::string contributors3, std::string contributors4,
                                               std::string contributors5)
    : m_deviceName(deviceName),
      m_productCode(std::move(productCode)),
      m_secondaryProductCode(std::move(secondaryProductCode)),
      m_appName(std::move(appName)),
      m_title(std::move(title)),
      m_copyright(std::move(copyright)),
      m_version(std::move(version)),
      m_contributors1(std::move(contributors1)),
      m_contributors2(std::move(contributors2)),
      m_contributors3(std::move(contributors3)),
      m_contributors4(std::move(contributors4)),
      m_contributors5(std::move(contributors5))
{
    // The root is styled before any child is inserted. Children then go in as title, body and
    // overlay; the overlay comes last, after the pages it is laid over in showAbout.
    style(PXL::eAlignBottom, "FirmwareUpdaterMainWidget");
    createTitle();
    createBody();
    createAboutOverlay();
}

UpdateWizardMainWidget::~UpdateWizardMainWidget() = default;

// A member-function pointer lets one connector serve the About, action, quit and overlay buttons.
// Null signal data still acts, and only a double click's second click or a source of 0 is dropped.
void UpdateWizardMainWidget::onClicked(PXL::Button& button, void (UpdateWizardMainWidget::*action)())
{
    // The wizard owns its buttons, so it outlives their signals.
    button.m_clicked.connect([this, action](const PXL::Button::tSignalData* data) {
        // A held Return repeats with source 0: one press acts once, as one click does.
        if (data && (data->doubleClick || data->source == 0))
            return;
        (this->*action)();
    });
}

// The About button is inserted into the headline label rather than the panel, and its click opens
// the about overlay.
void UpdateWizardMainWidget::createTitle()
{
    m_pTitlePanel = std::make_shared<PXL::Bar>();
    insertChildWidget(m_pTitlePanel, "FirmwareUpdaterTitlePanel");
    m_pTitlePanel->style(PXL::eAlignLeft, "FirmwareUpdaterTitlePanel");

    auto headline = std::make_shared<PXL::Label>();
    m_pTitlePanel->insertChildWidget(headline, "FirmwareUpdaterTitlePanelHeadline");
    headline->style(m_title, nullptr);

    m_pAboutButton = std::make_shared<PXL::Button>();
    headline->insertChildWidget(m_pAboutButton, "FirmwareUpdaterTitlePanelAbout");
    m_pAboutButton->style("About", "FirmwareUpdaterTitlePanelAbout");
    onClicked(*m_pAboutButton, &UpdateWizardMainWidget::showAbout);
}

// The firmware, information and button panels are inserted into the body in that order.
void UpdateWizardMainWidget::createBody()
{
    m_pBodyPanel = std::make_shared<PXL::Bar>();
    insertChildWidget(m_pBodyPanel, "FirmwareUpdaterBodyPanel");
    m_pBodyPanel->style(PXL::eAlignBottom, "FirmwareUpdaterBodyPanel");
    createFirmwarePanel();
    createInfoPanel();
    createButtonPanel();
}

// The firmware body holds the three revision rows and, after them, the device image.
void UpdateWizardMainWidget::createFirmwarePanel()
{
    m_pFirmwarePanel = std::make_shared<PXL::Bar>();
    m_pBodyPanel->insertChildWidget(m_pFirmwarePanel, "FirmwareUpdaterFirmwarePanel");
    m_pFirmwarePanel->style(PXL::eAlignBottom, "FirmwareUpdaterFirmwarePanel");

    auto body = std::make_shared<PXL::Bar>();
    m_pFirmwarePanel->insertChildWidget(body, "FirmwareUpdaterFirmwarePanelBody");
    body->style(PXL::eAlignRight, "FirmwareUpdaterFirmwarePanelBody");

    auto revisions = std::make_shared<PXL::Bar>();
    body->insertChildWidget(revisions, "FirmwareUpdaterFirmwarePanelRevisions");
    revisions->style(PXL::eAlignBottom, "FirmwareUpdaterFirmwarePanelRevisions");
    const char* const rowId = "FirmwareUpdaterFirmwarePanelRevisionsRow";
    // Each call stores its value label in the member passed by reference. That is how the pages
    // later reach m_pNewestValue, m_pInstalledValue and m_pSerialNumberValue. All three rows share
    // one id.
    revisions->insertChildWidget(GUI::createControlWithLabel(m_pNewestValue, "FirmwareUpdaterNewestFirmwareRevisionValue",
                                                             "FirmwareUpdaterNewestFirmwareRevisionLabel",
                                                             "Updater Firmware"),
                                 rowId);
    revisions->insertChildWidget(
        GUI::createControlWithLabel(m_pInstalledValue, "FirmwareUpdaterInstalledFirmwareRevisionValue",
                                    "FirmwareUpdaterInstalledFirmwareRevisionLabel", "Installed Firmware"),
        rowId);
    revisions->insertChildWidget(GUI::createControlWithLabel(m_pSerialNumberValue, "FirmwareUpdaterSerialNumberValue",
                                                             "FirmwareUpdaterSerialNumberLabel", "Serial Number"),
                                 rowId);

    m_pDeviceImage = std::make_shared<PXL::Bar>();
    body->insertChildWidget(m_pDeviceImage, "FirmwareUpdaterFirmwarePanelDeviceImage");
    m_pDeviceImage->style(PXL::eAlignBottom, "FirmwareUpdaterFirmwarePanelDeviceImage");
    // The product code goes on as an attribute for the style sheet to select the device picture
    // by. The overlay label below starts with empty text.
    m_pDeviceImage->setAttribute(s_symProduct, m_productCode);

    m_pDeviceImageOverlay = std::make_shared<PXL::Label>();
    m_pDeviceImage->insertChildWidget(m_pDeviceImageOverlay, "FirmwareUpdaterFirmwarePanelDeviceImageOverlay");
    m_pDeviceImageOverlay->style(std::string(), nullptr);
}

void UpdateWizardMainWidget::createInfoPanel()
{
    m_pInfoPanel = std::make_shared<PXL::Bar>();
    m_pBodyPanel->insertChildWidget(m_pInfoPanel, "FirmwareUpdaterInfoPanel");
    m_pInfoPanel->style(PXL::eAlignRight, "Panel");

    m_pInfoIcon = std::make_shared<PXL::Label>();
    m_pInfoPanel->insertChildWidget(m_pInfoIcon, "FirmwareUpdaterInfoPanelIcon");
    m_pInfoIcon->style(std::string(), nullptr);
    // The icon starts active and the wheel inactive, so a new wizard shows the icon in the wheel's
    // place.
    m_pInfoIcon->setActive(true);

    m_pProgressWheel = std::make_shared<SpinningProgressWheel>();
    m_pInfoPanel->insertChildWidget(m_pProgressWheel, "FirmwareUpdaterSpinningProgressWheel");
    m_pProgressWheel->setActive(false);
    m_pProgressWheel->style(PXL::eAlignRight, "Panel");

    // No style call: the sheet must give this bar its width.
    auto labelBar = std::make_shared<PXL::Bar>();
    // Takes the largest breadth it can, leaving the icon and wheel their own sizes.
    labelBar->setBreadthMax();
    labelBar->setActive(true);
    m_pInfoPanel->insertChildWidget(labelBar, "FirmwareUpdaterInfoPanelLabelBar");

    m_pInfoText = std::make_shared<PXL::MultilineLabel>();
    labelBar->insertChildWidget(m_pInfoText, "FirmwareUpdaterInfoPanelLabel");
    // Auto-resizing makes the label's height follow its wrapped text; onChildsAligned reads that
    // height to centre it.
    m_pInfoText->setAutoResize(true);
}

void UpdateWizardMainWidget::createButtonPanel()
{
    m_pButtonPanel = std::make_shared<PXL::Bar>();
    m_pBodyPanel->insertChildWidget(m_pButtonPanel, "FirmwareUpdaterButtonPanel");
    m_pButtonPanel->style(PXL::eAlignLeft, "Panel");

    m_pActionButton = std::make_shared<PXL::Button>();
    m_pButtonPanel->insertChildWidget(m_pActionButton, "FirmwareUpdaterButtonAction");
    m_pActionButton->style("?ACTION?", nullptr);
    m_pActionButton->setCanFocus(true);
    m_pActionButton->setKeyMode(1);
    // The action and quit buttons are set up alike, with focus and key mode 1, and differ only in
    // text and handler.
    onClicked(*m_pActionButton, &UpdateWizardMainWidget::onAction);

    m_pQuitButton = std::make_shared<PXL::Button>();
    m_pButtonPanel->insertChildWidget(m_pQuitButton, "FirmwareUpdaterButtonQuit");
    m_pQuitButton->style("QUIT", nullptr);
    m_pQuitButton->setCanFocus(true);
    m_pQuitButton->setKeyMode(1);
    onClicked(*m_pQuitButton, &UpdateWizardMainWidget::onQuit);
}

void UpdateWizardMainWidget::createAboutOverlay()
{
    m_pAboutOverlay = std::make_shared<PXL::Button>();
    insertChildWidget(m_pAboutOverlay, "FirmwareUpdaterOverlay");
    m_pAboutOverlay->style(std::string(), nullptr);
    // Kept out of the root's alignment: its place and size are set by hand in showAbout.
    m_pAboutOverlay->setNoAlign(true);
    m_pAboutOverlay->setActive(false);
    m_pAboutOverlay->setCanFocus(true);
    m_pAboutOverlay->setKeyMode(1);
    // A click anywhere on the overlay closes it, the disabled box included.
    onClicked(*m_pAboutOverlay, &UpdateWizardMainWidget::hideAbout);

    // Disabled widgets are not hit, so a click on the box falls through to the overlay.
    m_pAboutPanel = std::make_shared<PXL::Bar>();
    m_pAboutOverlay->insertChildWidget(m_pAboutPanel, "FirmwareUpdaterOverlayPanel");
    m_pAboutPanel->style(PXL::eAlignBottom, "Panel");
    m_pAboutPanel->setEnabled(false);

    m_pAboutTitle = std::make_shared<PXL::Label>();
    m_pAboutPanel->insertChildWidget(m_pAboutTitle, "FirmwareUpdaterAboutTitle");
    m_pAboutTitle->style(m_title, nullptr);
    m_pAboutTitle->setEnabled(false);
    // Counted in bytes: a 37-byte title is marked "large", a 36-byte one is not.
    if (m_title.size() > s_maxRegularTitleLength)
        m_pAboutTitle->setAttribute(s_symTitleLength, "large");

    m_pAboutInfos = std::make_shared<PXL::Bar>();
    m_pAboutPanel->insertChildWidget(m_pAboutInfos, "FirmwareUpdaterAboutInfos");
    m_pAboutInfos->style(PXL::eAlignRight, "Panel");
    m_pAboutInfos->setEnabled(false);

    m_pAboutVersion = std::make_shared<PXL::Label>();
    m_pAboutInfos->insertChildWidget(m_pAboutVersion, "FirmwareUpdaterAboutVersion");
    // Joins name and version with one space, e.g. "Updater" and "2.0" give "Updater 2.0".
    m_pAboutVersion->style(GP::DETAIL::FormatApply<char>::apply(boost::format("%1% %2%"), m_appName, m_version),
                           nullptr);
    m_pAboutVersion->setEnabled(false);

    m_pAboutCopyright = std::make_shared<PXL::Label>();
    m_pAboutInfos->insertChildWidget(m_pAboutCopyright, "FirmwareUpdaterAboutCopyright");
    m_pAboutCopyright->style(m_copyright, nullptr);
    m_pAboutCopyright->setEnabled(false);

    m_pAboutFirmwareRevision = std::make_shared<PXL::Label>();
    m_pAboutPanel->insertChildWidget(m_pAboutFirmwareRevision, "FirmwareUpdaterAboutFirmwareRevision");
    m_pAboutFirmwareRevision->style(std::string(), nullptr);
    m_pAboutFirmwareRevision->setEnabled(false);

    auto contributors = std::make_shared<PXL::Bar>();
    m_pAboutPanel->insertChildWidget(contributors, "FirmwareUpdaterAboutContributors");
    contributors->style(PXL::eAlignBottom, "Panel");
    // Each of the five texts gets a line, empty ones too, so the box always has five contributor
    // lines.
    for (const std::string* line : {&m_contributors1, &m_contributors2, &m_contributors3, &m_contributors4,
                                    &m_contributors5})
        addContributorLine(contributors, *line);
}

// Each line is disabled like the rest of the box, so clicks on it fall through to the overlay.
void UpdateWizardMainWidget::addContributorLine(std::shared_ptr<PXL::Bar> bar, const std::string& text)
{
    auto line = std::make_shared<PXL::Label>();
    bar->insertChildWidget(line, "FirmwareUpdaterAboutContributorsLine");
    line->style(text, nullptr);
    line->setEnabled(false);
}

void UpdateWizardMainWidget::onChildsAligned()
{
    // The base pass runs first so the sizes read below are the new ones.
    Bar::onChildsAligned();
    const int textHeight = m_pInfoText->getSize().y;
    // A zero height means no text to place; the position is left as it is.
    if (textHeight == 0)
        return;
    // Against the panel's whole height, whatever number of lines the text wraps to.
    const int y = ((m_pInfoPanel->getSize().y - textHeight) >> 1) - m_pInfoText->getMargin().top;
    // Example: panel 80, text 32, top margin 4 gives ((80 - 32) >> 1) - 4 = 20.
    m_pInfoText->setPos({0, y});
}

void UpdateWizardMainWidget::showAbout()
{
    // The overlay takes the wizard's whole area, and margins shrink the box to 450 by 274.
    m_pAboutOverlay->setPos(getPos());
    m_pAboutOverlay->setSize(getSize());
    const GP::Point size = m_pAboutOverlay->getSize();
    const int spareX = size.x - s_iAboutWidth;
    const int spareY = size.y - s_iAboutHeight;
    const int left = spareX / 2;
    const int top = spareY / 2;
    // Example at 627 by 335: spareX 177 gives margins of 88 left and 89 right; spareY 61 gives 30
    // top and 31 bottom. An odd pixel goes right or bottom.
    m_pAboutOverlay->setMargin({left, top, spareX - left, spareY - top});
    // Arranged by hand, since the overlay is outside the root's alignment.
    m_pAboutOverlay->arrangeChilds(PXL::eAlignRight, 0);
    m_pAboutOverlay->setActive(true);
    // Keys go to the box over the page, not to the page's button under it: Return closes it.
    if (m_pAboutOverlay->getPane())
        m_pAboutOverlay->setFocus();
}

void UpdateWizardMainWidget::hideAbout()
{
    // Also reached by a click anywhere on the overlay.
    m_pAboutOverlay->setActive(false);
    // The click on the overlay took the keyboard focus away from the page's button.
    focusMarkedButton();
}

void UpdateWizardMainWidget::onShow(bool shown)
{
    // The base handles the show first; focus moves only on show, never on hide.
    Bar::onShow(shown);
    if (shown)
        focusMarkedButton();
}

} // namespace Qor
