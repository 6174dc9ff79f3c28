// The wizard's pages and the state machine that moves between them.

#include "updater/UpdateWizardMainWidget.h"

#include "gp/Format.h"
#include "platform/Clock.h"
#include "pxl/MultilineLabel.h"
#include "uia/Application.h"
#include "updater/SpinningProgressWheel.h"
#include "updater/WizardAttributes.h"

namespace Qor {

namespace {

// Label shown on the action button whenever it is inactive: setActionButton substitutes it for any
// text when active is false, so pages that pass it with false show the same label either way.
constexpr const char* s_disabledText = "<disabled>";

/// A product identifier with these low bits is a keyboard in its update (DFU) mode.
constexpr std::uint16_t s_uDfuModeBits = 0x2;

// Only the low four bits of the product identifier decide the mode. For example, 0x1742 gives 0x2
// and counts as update mode, while 0x1741 does not. readDevice and isShownKeyboard both rely on
// this test.
bool isInUpdateMode(const HDK2::USBDeviceInfo& info)
{
    return (info.productId & 0xF) == s_uDfuModeBits;
}

// Masks off the low four bits, so the normal-mode and update-mode identifiers of one keyboard give
// the same name. For example, 0x1752 becomes 0x1750 and gives "Vessa61". An unknown family gives
// nullptr, and onAction then leaves the device image attribute untouched.
const char* productName(std::uint16_t productId)
{
    switch (productId & 0xFFF0) {
    case 0x1730:
        return "Vessa25";
    case 0x1740:
        return "Vessa49";
    case 0x1750:
        return "Vessa61";
    default:
        return nullptr;
    }
}

} // namespace

// The callbacks must be stored before onAction runs, because its NoDeviceConnected case calls
// m_connectInNormalMode at once. That first call finds a keyboard that is already plugged in
// without the user having to click RESCAN.
void UpdateWizardMainWidget::run(FirmwareUpdaterConfig::ConnectFunction connectInNormalMode,
                                 FirmwareUpdaterConfig::ConnectFunction resetIntoUpdateMode,
                                 FirmwareUpdaterConfig::ConnectFunction connectInUpdateMode,
                                 FirmwareUpdaterConfig::PerformUpdateFunction performUpdate,
                                 FirmwareUpdaterConfig::DeviceInfoFunction getDeviceInfo)
{
    m_connectInNormalMode = std::move(connectInNormalMode);
    m_resetIntoUpdateMode = std::move(resetIntoUpdateMode);
    m_connectInUpdateMode = std::move(connectInUpdateMode);
    m_performUpdate = std::move(performUpdate);
    m_getDeviceInfo = std::move(getDeviceInfo);
    showPageNoDeviceConnected();
    m_iState = NoDeviceConnected;
    onAction();
}

// Fills all four out-parameters through m_getDeviceInfo, then overrides installed and
// updateAvailable for a keyboard in update mode. Every other reader of the device goes through
// this method.
UpdateWizardMainWidget::tDeviceReading UpdateWizardMainWidget::readDevice()
{
    tDeviceReading reading;
    m_getDeviceInfo(reading.info, reading.installed, reading.updaterVersion, reading.updateAvailable);
    // A keyboard in update mode reports the release of its loader, not of its firmware: a
    // failed update leaves it there, and it must always be offered the repair.
    if (isInUpdateMode(reading.info)) {
        reading.installed = "-";
        reading.updateAvailable = true;
    }
    return reading;
}

// Writes the serial number, installed and newest rows from one reading. It returns that same
// reading, so the caller picks the page from exactly the values on screen.
UpdateWizardMainWidget::tDeviceReading UpdateWizardMainWidget::readDeviceIntoRows()
{
    tDeviceReading reading = readDevice();
    m_pSerialNumberValue->setText(reading.info.serialNumber);
    m_pInstalledValue->setText(reading.installed);
    m_pNewestValue->setText(reading.updaterVersion);
    return reading;
}

// Matches on serial number plus product family (low four bits masked), so the shown keyboard
// matches in either mode. When inNormalModeOnly is true, a keyboard still in update mode is
// rejected before the comparison.
bool UpdateWizardMainWidget::isShownKeyboard(bool inNormalModeOnly)
{
    const HDK2::USBDeviceInfo info = readDevice().info;
    if (inNormalModeOnly && isInUpdateMode(info))
        return false;
    return info.serialNumber == m_shownDevice.serialNumber &&
           (info.productId & 0xFFF0) == (m_shownDevice.productId & 0xFFF0);
}

bool UpdateWizardMainWidget::connectShownKeyboard(bool inNormalModeOnly)
{
    // The search takes whichever keyboard of the series it meets last; only the one shown counts.
    return m_connectInNormalMode() && isShownKeyboard(inNormalModeOnly);
}

// Action-button handler and state machine: each handled state performs its step, shows the next
// page and then sets the next state. NoUpdateAvailable, UpdateSuccessful and UpdateFailed fall to
// default and do nothing; their pages make the action button inactive.
void UpdateWizardMainWidget::onAction()
{
    switch (m_iState) {
    case NoDeviceConnected: {
        // No keyboard found: the state and page stay as they are, and RESCAN runs this case again.
        if (!m_connectInNormalMode())
            return;
        const tDeviceReading reading = readDeviceIntoRows();
        // Records which keyboard this run is about. Later reconnections through isShownKeyboard
        // must match its serial number and family.
        m_shownDevice = reading.info;
        if (const char* product = productName(m_shownDevice.productId))
            m_pDeviceImage->setAttribute(s_symProduct, product);
        if (reading.updateAvailable) {
            showPageUpdateAvailable();
            m_iState = UpdateAvailable;
        } else {
            showPageNoUpdateAvailable();
            m_iState = NoUpdateAvailable;
        }
        return;
    }
    case UpdateAvailable:
        // A failed reset leads to the NoUpdateMode page, which asks the user to power-cycle the
        // keyboard and click RETRY.
        if (m_resetIntoUpdateMode()) {
            enterUpdating();
        } else {
            showPageNoUpdateMode();
            m_iState = NoUpdateMode;
        }
        return;
    case NoUpdateMode:
        // Tries a keyboard already in update mode first, for example after the power cycle.
        // Otherwise it reconnects in normal mode, requires the shown keyboard (either mode is
        // accepted here) and retries the reset. If all of this fails, the state stays NoUpdateMode
        // for another RETRY.
        if (m_connectInUpdateMode() || (connectShownKeyboard(false) && m_resetIntoUpdateMode()))
            enterUpdating();
        return;
    case Updating:
        // Cleared before the update starts, so onTimer reads 0 as "still running" rather than an
        // earlier run's result. The release store pairs with the acquire loads in onTimer and
        // showPageUpdateFailed.
        m_updateResult.store(0, std::memory_order_release);
        // True means the update was started and its outcome arrives later in m_updateResult, which
        // the timer polls. False goes straight to the failed page, which shows whatever
        // m_updateResult holds at that moment.
        if (m_performUpdate(m_updateResult)) {
            setTimer(1);
        } else {
            showPageUpdateFailed();
            m_iState = UpdateFailed;
        }
        return;
    default:
        return;
    }
}

// Shows the page and sets the state before calling onAction, so the call lands in the Updating
// case and starts the update.
void UpdateWizardMainWidget::enterUpdating()
{
    showPageUpdating();
    m_iState = Updating;
    onAction();
}

// Polls m_updateResult: 0 means still running, a negative value means failure, and a positive
// value means the worker finished. A finished update is only a success once the shown keyboard is
// back in normal mode and reports the new version.
void UpdateWizardMainWidget::onTimer()
{
    // Ticks that arrive after the wizard has left the Updating state are ignored.
    if (m_iState != Updating)
        return;
    const std::int32_t result = m_updateResult.load(std::memory_order_acquire);
    if (result == 0) {
        // Advances the wheel one step and arms the timer again for the next poll.
        m_pProgressWheel->onTimer();
        setTimer(1);
        return;
    }
    if (result < 0) {
        showPageUpdateFailed();
        m_iState = UpdateFailed;
        return;
    }
    // Updated means back in normal mode: a keyboard still in update mode may report any release.
    bool back = connectShownKeyboard(true);
    if (!back) {
        // Not an interruption point: the UI thread is never interrupted.
        platform::clock().sleepMs(s_uSecondSearchDelayMs);
        // One more attempt after the delay, giving the keyboard time to reappear in normal mode.
        back = connectShownKeyboard(true);
    }
    if (!back) {
        showPageUpdateFailed();
        m_iState = UpdateFailed;
        return;
    }
    const tDeviceReading reading = readDeviceIntoRows();
    // Success needs the installed version to equal the updater's version. For example, "1.4"
    // against "1.4" shows the successful page; any difference shows the failed page, even though
    // the worker reported a positive result.
    if (reading.installed == reading.updaterVersion) {
        showPageUpdateSuccessful();
        m_iState = UpdateSuccessful;
    } else {
        showPageUpdateFailed();
        m_iState = UpdateFailed;
    }
}

// Quitting is refused while an update runs; the quit button is also inactive on the Updating page.
void UpdateWizardMainWidget::onQuit()
{
    if (m_iState == Updating)
        return;
    if (UIA::Application* application = UIA::Application::getApplication())
        application->postQuit();
}

// Pages ------------------------------------------------------------------------------------------

std::string UpdateWizardMainWidget::pageText(const char* format) const
{
    // Every %1% in the format becomes m_deviceName.
    return GP::DETAIL::BasicFormat(format, m_deviceName);
}

void UpdateWizardMainWidget::setActionButton(const char* text, bool active)
{
    // An inactive button always shows s_disabledText, whatever text was passed in.
    m_pActionButton->setText(active ? text : s_disabledText);
    m_pActionButton->setActive(active);
}

void UpdateWizardMainWidget::stopWheel()
{
    m_pProgressWheel->setActive(false);
    m_pProgressWheel->stop();
}

void UpdateWizardMainWidget::showPageNoDeviceConnected()
{
    // Clears the installed and serial rows to "-", because no keyboard is known yet.
    resetFirmwareRevisionsAndSerialNumber();
    setInfoPanelInfo(pageText("Please connect your %1% and click RESCAN."));
    setActionButton("RESCAN", true);
    m_pQuitButton->setActive(true);
    m_pInfoIcon->setActive(true);
    stopWheel();
    setFocusOnButton(m_pActionButton.get());
}

void UpdateWizardMainWidget::showPageNoUpdateAvailable()
{
    setInfoPanelSuccess(pageText("Currently there is no newer firmware for your %1%."));
    setActionButton(s_disabledText, false);
    m_pQuitButton->setActive(true);
    // The "success", "fail" and "neutral" state values are set for the style sheet to select on
    // when drawing the installed version.
    m_pInstalledValue->setAttribute(s_symState, "success");
    m_pDeviceImageOverlay->setActive(false);
    m_pInfoIcon->setActive(true);
    stopWheel();
    setFocusOnButton(m_pQuitButton.get());
}

void UpdateWizardMainWidget::showPageUpdateAvailable()
{
    setInfoPanelInfo(pageText("A firmware update is available for your %1%. To update the firmware now, close all "
                              "internet browser software and click UPDATE. To update the firmware later, click QUIT."));
    setActionButton("UPDATE", true);
    m_pQuitButton->setActive(true);
    m_pInstalledValue->setAttribute(s_symState, "fail");
    m_pDeviceImageOverlay->setActive(false);
    m_pInfoIcon->setActive(true);
    stopWheel();
    setFocusOnButton(m_pActionButton.get());
}

void UpdateWizardMainWidget::showPageUpdating()
{
    setInfoPanelInfo(
        pageText("Please stand by while your %1% is being updated and do not disconnect it from USB."));
    setActionButton(s_disabledText, false);
    // Quit is disabled for the whole update; onQuit refuses during Updating as well.
    m_pQuitButton->setActive(false);
    m_pInstalledValue->setAttribute(s_symState, "neutral");
    m_pInfoIcon->setActive(false);
    // The only page that starts the wheel; every other page calls stopWheel.
    m_pProgressWheel->setActive(true);
    m_pProgressWheel->start();
}

void UpdateWizardMainWidget::showPageNoUpdateMode()
{
    setInfoPanelFailure(pageText("Your %1% failed to boot into firmware update mode and could not be properly "
                                 "updated. To boot your %1% into firmware update mode, please power-cycle it and "
                                 "click RETRY."));
    setActionButton("RETRY", true);
    m_pQuitButton->setActive(true);
    m_pInstalledValue->setAttribute(s_symState, "neutral");
    m_pInfoIcon->setActive(true);
    stopWheel();
    setFocusOnButton(m_pActionButton.get());
}

void UpdateWizardMainWidget::showPageUpdateSuccessful()
{
    setInfoPanelSuccess(pageText("The firmware of your %1% was successfully updated."));
    setActionButton(s_disabledText, false);
    m_pQuitButton->setActive(true);
    // No page in this file sets the quit button's text back from FINISH.
    m_pQuitButton->setText("FINISH");
    m_pInstalledValue->setAttribute(s_symState, "success");
    m_pInfoIcon->setActive(true);
    stopWheel();
    setFocusOnButton(m_pQuitButton.get());
}

void UpdateWizardMainWidget::showPageUpdateFailed()
{
    // %2% is the value of m_updateResult at this moment and %3% is m_appName. When the update
    // ended because the keyboard did not come back or its versions differed, that value is the
    // worker's positive result.
    const std::string text = GP::DETAIL::FormatApply<char>::apply(
        boost::format("An error occurred while updating your %1% (error %2%). Please disconnect the %1%, unpower it "
                      "and quit the %3%. Then reconnect the %1%, restart %3% and try performing the update again. "
                      "Alternatively contact the Qor Technical Support."),
        m_deviceName, m_updateResult.load(std::memory_order_acquire), m_appName);
    setInfoPanelFailure(text);
    setActionButton(s_disabledText, false);
    m_pQuitButton->setActive(true);
    m_pInfoIcon->setActive(true);
    stopWheel();
    setFocusOnButton(m_pQuitButton.get());
}

void UpdateWizardMainWidget::resetFirmwareRevisionsAndSerialNumber()
{
    // The device is still read so that the newest row shows the updater's version even when no
    // keyboard is connected.
    const tDeviceReading reading = readDevice();
    m_pInstalledValue->setText("-");
    m_pSerialNumberValue->setText("-");
    m_pNewestValue->setText(reading.updaterVersion);
}

void UpdateWizardMainWidget::setInfoPanelInfo(const std::string& text)
{
    m_pInfoPanel->setAttribute(s_symBackground, "info");
    m_pInfoIcon->setAttribute(s_symIcon, "error");
    m_pInfoText->setText(text);
}

void UpdateWizardMainWidget::setInfoPanelSuccess(const std::string& text)
{
    m_pInfoPanel->setAttribute(s_symBackground, "ok");
    m_pInfoIcon->setAttribute(s_symIcon, "ok");
    m_pInfoText->setText(text);
}

void UpdateWizardMainWidget::setInfoPanelFailure(const std::string& text)
{
    m_pInfoPanel->setAttribute(s_symBackground, "error");
    m_pInfoIcon->setAttribute(s_symIcon, "error");
    m_pInfoText->setText(text);
}

// Exactly one of the two buttons gets hasFocus "true" when it is passed in; any other pointer sets
// both to "false" and leaves no button marked.
void UpdateWizardMainWidget::setFocusOnButton(const PXL::Widget* button)
{
    const bool action = button == m_pActionButton.get();
    const bool quit = button == m_pQuitButton.get();
    m_pActionButton->setAttribute(s_symHasFocus, action ? "true" : "false");
    m_pQuitButton->setAttribute(s_symHasFocus, quit ? "true" : "false");
    m_pMarkedButton = action ? m_pActionButton.get() : quit ? m_pQuitButton.get() : nullptr;
    focusMarkedButton();
}

void UpdateWizardMainWidget::focusMarkedButton()
{
    // setFocus needs the pane; before the window exists onShow gives the focus later.
    if (m_pMarkedButton && m_pMarkedButton->getPane())
        m_pMarkedButton->setFocus();
}

} // namespace Qor
