/*
 * Checks the updater configuration. The version string is taken from a bundle's property list or
 * falls back to the default, and the window title equals the application name. An unset callback
 * throws. With a simulated keyboard attached to the bus, the callbacks the app module wires up
 * drive a single upgrade-logic object and write into the result object the caller passes.
 */
#include "updater/FirmwareUpdaterConfig.h"
#include "updater/VessaUpdaterAppModule.h"

#include "support/EngineRoad.h"
#include "support/SimBusFixture.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>

namespace {

using namespace Qor;

FirmwareUpdaterConfig configNamed(std::string appName)
{
    // The trailing empty arguments leave the callbacks unset, which the bad-call test relies on.
    return FirmwareUpdaterConfig("device", "product", "secondary", std::move(appName), "title", "copyright",
                                 FirmwareUpdaterConfig::s_defaultVersion, "c1", "c2", "c3", "c4", "c5", "id", {}, {},
                                 {}, {}, {}, {}, {}, {});
}

TEST(FirmwareUpdaterConfigTest, VersionComesFromTheBundleCutAtItsFirstComma)
{
    struct Row {
        const char* info;  // Info.plist entries; null: no bundle
        const char* expected;
    };
    // "1.2.3,45" is cut at the comma to "1.2.3"; CFBundleVersion is used when the short version is
    // absent; a non-string value, an unrelated key or no bundle falls back to the default.
    const Row rows[] = {
        {"<key>CFBundleShortVersionString</key><string>1.2.3,45</string>", "1.2.3"},
        {"<key>CFBundleShortVersionString</key><string>1.4.0</string>", "1.4.0"},
        {"<key>CFBundleVersion</key><string>271</string>", "271"},
        {"<key>CFBundleShortVersionString</key><integer>5</integer>", "1.4.0 (R271)"},
        {"<key>CFBundleName</key><string>X</string>", "1.4.0 (R271)"},
        {nullptr, "1.4.0 (R271)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.info ? row.info : "no bundle");
        testing_support::TestBundle tb;
        if (row.info)
            tb.write("Info.plist", std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>")
                                       .append(row.info)
                                       .append("</dict></plist>"));
        // A null bundle is passed when the row has no property list.
        EXPECT_EQ(DETAIL::bundleVersionOr(row.info ? tb.bundle() : nullptr, FirmwareUpdaterConfig::s_defaultVersion),
                  row.expected);
    }
    // A test program has no bundle.
    EXPECT_EQ(configNamed("app").version, "1.4.0 (R271)");
}

TEST(FirmwareUpdaterConfigTest, WindowTitleIsTheApplicationName)
{
    for (const char* name : {"Vessa Firmware Updater", ""}) {
        const FirmwareUpdaterConfig config = configNamed(name);
        EXPECT_EQ(config.windowTitle, name);
        EXPECT_EQ(config.appName, name);
    }
}

TEST(FirmwareUpdaterConfigTest, AnEmptyCallbackThrowsTheBadCall)
{
    const FirmwareUpdaterConfig config = configNamed("app");
    // Calling a callback that was never set throws boost::bad_function_call.
    EXPECT_THROW(config.connectInNormalMode(), boost::bad_function_call);
}

class FirmwareUpdaterConfigSimTest : public SimBusFixture {};

TEST_F(FirmwareUpdaterConfigSimTest, CallbacksReachTheOneLogicAndTheCallersResult)
{
    // The keyboard is attached before makeConfig so the connect call below finds a device.
    m_bus->attach(testing_support::keyboardExpectingBuiltIn());
    VessaUpdaterUpgradeLogic logic;
    const auto config = VessaUpdaterAppModule::makeConfig(logic);
    EXPECT_EQ(config->deviceName, "VESSA-SERIES Keyboard");
    EXPECT_EQ(config->title, "VESSA FIRMWARE UPDATER");
    EXPECT_EQ(config->windowTitle, "Vessa Firmware Updater");
    EXPECT_EQ(config->productCode, "Vessa");
    EXPECT_TRUE(config->contributors5.empty());
    EXPECT_FALSE(config->instanceId.empty());

    ASSERT_TRUE(config->connectInNormalMode());
    EXPECT_TRUE(logic.device().isConnected());
    HDK2::USBDeviceInfo info;
    std::string installed;
    std::string updater;
    bool available = false;
    config->getDeviceInfo(info, installed, updater, available);
    EXPECT_EQ(info.serialNumber, "VS49-000123");
    EXPECT_EQ(installed, "0.4.0");
    EXPECT_EQ(updater, "0.4.1");
    EXPECT_TRUE(available);

    ASSERT_TRUE(config->resetIntoUpdateMode());
    // The logic passed to makeConfig sees the mode change, so the callbacks act on that object.
    EXPECT_EQ(logic.device().getMode(), 2);
    EXPECT_TRUE(config->connectInUpdateMode());
    // The result starts at 42, so a 1 can only have been written by the update.
    UpdateResult result{42};
    ASSERT_TRUE(config->performUpdate(result));
    // Spins without sleeping until the update reports it is no longer running, and only then reads
    // the result.
    while (config->isUpdateRunning()) {
    }
    // The worker wrote the integer the caller handed in, not a copy.
    EXPECT_EQ(result.load(), 1);
    // The last two callbacks are only called, to show they are set and accept these arguments.
    config->applicationCloseRequest();
    config->createDebugWindow(nullptr);
}

} // namespace
