#pragma once

#include "pxl/App.h"

#include <boost/function.hpp>

#include <cstdint>

namespace Qor {

struct FirmwareUpdaterConfig;

/// The updater's application: sets the title, refuses to start beside another instance,
/// loads the updater's style sheet, builds the menus, the wizard and the main window, asks
/// before a quit would cut a running update, and serves the Help links and About.
class FirmwareUpdaterApp : public PXL::App {
public:
    /// Commands of the Help menu.
    static constexpr std::int32_t kCommandKnowledgeBase = 40000;
    static constexpr std::int32_t kCommandWebSite = 40001;
    static constexpr std::int32_t kCommandAbout = 0x61626F75; // 'abou'

    /// The Help menu's links; https, so nothing on the way can rewrite them.
    static constexpr const char* kKnowledgeBaseURL = "https://www.tarvil.example/knowledge/";
    static constexpr const char* kWebSiteURL = "https://www.tarvil.example/";

    static constexpr const char* kQuitQuestion =
        "An update is currently in progress. Interrupting the update process may damage the device.\n"
        "Do you really want to quit ?";

    /// The main window's content size.
    static constexpr int kWindowWidth = 627;
    static constexpr int kWindowHeight = 335;

    /// Keeps a reference: the configuration outlives the application.
    explicit FirmwareUpdaterApp(const FirmwareUpdaterConfig& config);
    /// Drops the about action, and with it its share of the wizard.
    ~FirmwareUpdaterApp() override;

    /// 10002: while an update runs, answered false (nothing closes now) after the question,
    /// whose Yes starts the quit itself; 1200: the Help links and About.
    bool onEvent(std::uint32_t id, UIA::EventData* data) override;
    /// False beside another instance (said on standard error) or when the main window cannot
    /// be made (said on standard error; the process then ends with status 1).
    bool init() override;
    void deInit(bool initResult) override;

private:
    /// Asks whether to quit while the worker runs; on Yes, asks the worker to stop and
    /// starts the quit, which keeps the windows until the worker has ended.
    void onQuitDuringUpdate();

    boost::function<void()> m_aboutAction;
    const FirmwareUpdaterConfig& m_config;
};

} // namespace Qor
