#pragma once

#include "hardware/USBDeviceInfo.h"
#include "hardware/VessaUpdaterUpgradeLogic.h"
#include "pxl/Bar.h"
#include "pxl/Button.h"
#include "pxl/Label.h"
#include "updater/FirmwareUpdaterConfig.h"

#include <memory>
#include <string>

namespace Qor::PXL {
class MultilineLabel;
}

namespace Qor {

class SpinningProgressWheel;

/// The whole content of the updater's window: a fixed tree of bars, labels and buttons built
/// once, whose pages (the states of the update) only change texts, active flags and the
/// attributes the style sheet selects on. Reaches the keyboard only through the callbacks given
/// to run.
class UpdateWizardMainWidget : public PXL::Bar {
public:
    /// The state is also the page shown.
    enum eWizardState : int {
        NoDeviceConnected = 0,
        NoUpdateAvailable = 1,
        UpdateAvailable = 2,
        Updating = 3,
        NoUpdateMode = 4,
        UpdateSuccessful = 5,
        UpdateFailed = 6,
    };

    /// A title longer than this many bytes marks the about title "large".
    static constexpr std::size_t s_maxRegularTitleLength = 36;
    /// The about box, centred in the wizard.
    static constexpr int s_iAboutWidth = 450;
    static constexpr int s_iAboutHeight = 274;
    /// How long the UI waits before its second look for the keyboard after an update.
    static constexpr std::uint32_t s_uSecondSearchDelayMs = 5000;

    UpdateWizardMainWidget(const std::string& deviceName, std::string productCode, std::string secondaryProductCode,
                           std::string appName, std::string title, std::string copyright, std::string version,
                           std::string contributors1, std::string contributors2, std::string contributors3,
                           std::string contributors4, std::string contributors5);
    ~UpdateWizardMainWidget() override;

    void onTimer() override;
    /// Shown in its window: the button the page marks takes the keyboard focus, which a page
    /// shown before the window existed could not give it.
    void onShow(bool shown) override;
    /// Centres the information text vertically against its panel after each layout pass.
    void onChildsAligned() override;

    /// Stores the callbacks, shows page 0 and runs the first search at once, so that a
    /// keyboard already plugged in is never greeted by page 0.
    void run(FirmwareUpdaterConfig::ConnectFunction connectInNormalMode,
             FirmwareUpdaterConfig::ConnectFunction resetIntoUpdateMode,
             FirmwareUpdaterConfig::ConnectFunction connectInUpdateMode,
             FirmwareUpdaterConfig::PerformUpdateFunction performUpdate,
             FirmwareUpdaterConfig::DeviceInfoFunction getDeviceInfo);
    void onAction();
    void onQuit();

    void showAbout();
    void hideAbout();

    void showPageNoDeviceConnected();
    void showPageNoUpdateAvailable();
    void showPageUpdateAvailable();
    void showPageUpdating();
    void showPageNoUpdateMode();
    void showPageUpdateSuccessful();
    void showPageUpdateFailed();
    void resetFirmwareRevisionsAndSerialNumber();
    void setInfoPanelInfo(const std::string& text);
    void setInfoPanelSuccess(const std::string& text);
    void setInfoPanelFailure(const std::string& text);
    /// Sets the "hasFocus" attributes, and gives the action or quit button the keyboard focus
    /// too, so that Return and Space press the button that looks focused.
    void setFocusOnButton(const PXL::Widget* button);

    [[nodiscard]] int getState() const { return m_iState; }
    [[nodiscard]] const UpdateResult& getUpdateResult() const { return m_updateResult; }

    // The widgets the pages address.
    [[nodiscard]] const std::shared_ptr<PXL::Bar>& getTitlePanel() const { return m_pTitlePanel; }
    [[nodiscard]] const std::shared_ptr<PXL::Button>& getAboutButton() const { return m_pAboutButton; }
    [[nodiscard]] const std::shared_ptr<PXL::Bar>& getBodyPanel() const { return m_pBodyPanel; }
    [[nodiscard]] const std::shared_ptr<PXL::Bar>& getFirmwarePanel() const { return m_pFirmwarePanel; }
    [[nodiscard]] const std::shared_ptr<PXL::Bar>& getDeviceImage() const { return m_pDeviceImage; }
    [[nodiscard]] const std::shared_ptr<PXL::Label>& getDeviceImageOverlay() const { return m_pDeviceImageOverlay; }
    [[nodiscard]] const std::shared_ptr<PXL::Label>& getNewestValue() const { return m_pNewestValue; }
    [[nodiscard]] const std::shared_ptr<PXL::Label>& getInstalledValue() const { return m_pInstalledValue; }
    [[nodiscard]] const std::shared_ptr<PXL::Label>& getSerialNumberValue() const { return m_pSerialNumberValue; }
    [[nodiscard]] const std::shared_ptr<PXL::Bar>& getInfoPanel() const { return m_pInfoPanel; }
    [[nodiscard]] const std::shared_ptr<PXL::Label>& getInfoIcon() const { return m_pInfoIcon; }
    [[nodiscard]] const std::shared_ptr<PXL::MultilineLabel>& getInfoText() const { return m_pInfoText; }
    [[nodiscard]] const std::shared_ptr<PXL::Bar>& getButtonPanel() const { return m_pButtonPanel; }
    [[nodiscard]] const std::shared_ptr<PXL::Button>& getActionButton() const { return m_pActionButton; }
    [[nodiscard]] const std::shared_ptr<PXL::Button>& getQuitButton() const { return m_pQuitButton; }
    [[nodiscard]] const std::shared_ptr<PXL::Button>& getAboutOverlay() const { return m_pAboutOverlay; }
    [[nodiscard]] const std::shared_ptr<PXL::Bar>& getAboutPanel() const { return m_pAboutPanel; }
    [[nodiscard]] const std::shared_ptr<PXL::Bar>& getAboutInfos() const { return m_pAboutInfos; }
    [[nodiscard]] const std::shared_ptr<PXL::Label>& getAboutTitle() const { return m_pAboutTitle; }
    [[nodiscard]] const std::shared_ptr<PXL::Label>& getAboutVersion() const { return m_pAboutVersion; }
    [[nodiscard]] const std::shared_ptr<PXL::Label>& getAboutCopyright() const { return m_pAboutCopyright; }
    [[nodiscard]] const std::shared_ptr<PXL::Label>& getAboutFirmwareRevision() const
    {
        return m_pAboutFirmwareRevision;
    }
    [[nodiscard]] const std::shared_ptr<SpinningProgressWheel>& getProgressWheel() const { return m_pProgressWheel; }

private:
    void createTitle();
    void createBody();
    void createFirmwarePanel();
    void createInfoPanel();
    void createButtonPanel();
    void createAboutOverlay();
    void addContributorLine(std::shared_ptr<PXL::Bar> bar, const std::string& text);
    /// Connects a click of `button` to `action`; the second click of a double click is dropped,
    /// so that it never acts on the page the first click led to.
    void onClicked(PXL::Button& button, void (UpdateWizardMainWidget::*action)());
    /// The button the page marks takes the keyboard focus (once the wizard is in a pane).
    void focusMarkedButton();

    void enterUpdating();
    /// What getDeviceInfo tells of the connected keyboard, from fresh arguments.
    struct tDeviceReading {
        HDK2::USBDeviceInfo info;
        std::string installed;
        std::string updaterVersion;
        bool updateAvailable = false;
    };
    [[nodiscard]] tDeviceReading readDevice();
    /// readDevice, shown in the three value rows.
    tDeviceReading readDeviceIntoRows();
    /// Whether the keyboard just connected is the one the rows show (same serial number and
    /// model), in normal mode when `inNormalModeOnly`.
    [[nodiscard]] bool isShownKeyboard(bool inNormalModeOnly);
    /// connectInNormalMode, answered true only for the keyboard the rows show.
    [[nodiscard]] bool connectShownKeyboard(bool inNormalModeOnly);
    void setActionButton(const char* text, bool active);
    void stopWheel();
    [[nodiscard]] std::string pageText(const char* format) const;

    std::string m_deviceName;
    std::string m_productCode;
    std::string m_secondaryProductCode;
    std::string m_appName;
    std::string m_title;
    std::string m_copyright;
    std::string m_version;
    std::string m_contributors1;
    std::string m_contributors2;
    std::string m_contributors3;
    std::string m_contributors4;
    std::string m_contributors5;

    std::shared_ptr<PXL::Bar> m_pTitlePanel;
    std::shared_ptr<PXL::Button> m_pAboutButton;
    std::shared_ptr<PXL::Bar> m_pBodyPanel;
    std::shared_ptr<PXL::Bar> m_pFirmwarePanel;
    std::shared_ptr<PXL::Bar> m_pDeviceImage;
    std::shared_ptr<PXL::Label> m_pDeviceImageOverlay;
    std::shared_ptr<PXL::Label> m_pNewestValue;
    std::shared_ptr<PXL::Label> m_pInstalledValue;
    std::shared_ptr<PXL::Label> m_pSerialNumberValue;
    std::shared_ptr<PXL::Bar> m_pInfoPanel;
    std::shared_ptr<PXL::Label> m_pInfoIcon;
    std::shared_ptr<PXL::MultilineLabel> m_pInfoText;
    std::shared_ptr<PXL::Bar> m_pButtonPanel;
    std::shared_ptr<PXL::Button> m_pActionButton;
    std::shared_ptr<PXL::Button> m_pQuitButton;
    std::shared_ptr<PXL::Button> m_pAboutOverlay;
    std::shared_ptr<PXL::Bar> m_pAboutPanel;
    std::shared_ptr<PXL::Bar> m_pAboutInfos;
    std::shared_ptr<PXL::Label> m_pAboutTitle;
    std::shared_ptr<PXL::Label> m_pAboutVersion;
    std::shared_ptr<PXL::Label> m_pAboutCopyright;
    std::shared_ptr<PXL::Label> m_pAboutFirmwareRevision;
    std::shared_ptr<SpinningProgressWheel> m_pProgressWheel;

    FirmwareUpdaterConfig::ConnectFunction m_connectInNormalMode;
    FirmwareUpdaterConfig::ConnectFunction m_resetIntoUpdateMode;
    FirmwareUpdaterConfig::ConnectFunction m_connectInUpdateMode;
    FirmwareUpdaterConfig::PerformUpdateFunction m_performUpdate;
    FirmwareUpdaterConfig::DeviceInfoFunction m_getDeviceInfo;
    int m_iState = NoDeviceConnected;
    UpdateResult m_updateResult{0};
    /// The button the last page marked as focused; null when it marked none.
    PXL::Button* m_pMarkedButton = nullptr;
    /// The keyboard the rows show, as found by the last successful scan.
    HDK2::USBDeviceInfo m_shownDevice;
};

} // namespace Qor
