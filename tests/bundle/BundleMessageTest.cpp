#include "gp/GetTextLoader.h"
#include "gp/Message.h"
#include "platform/appkit/Alert.h"
#include "support/ScopedHooks.h"

#include <gtest/gtest.h>

namespace {

using Qor::GP::Message;

TEST(BundleMessage, ButtonTitlesComeFromTheChosenCatalog)
{
    const testing_support::QuietAlerts alerts;

    // Chosen before the library's catalog is first used, as at start-up.
    Qor::GP::GetTextLoader::initLocale("fr_FR");
    EXPECT_EQ(Message::show("Quitter ?", Message::eYesNoCancel, Message::eButtonNo, Message::eIconWarning, nullptr),
              Message::eButtonNo);
    ASSERT_EQ(alerts->shown().size(), 1u);
    // Each keeps its English title for the alert to fall back on.
    const std::vector<platform::appkit::AlertButton> expected = {
        {"Oui", 2, "Yes"}, {"Non", 3, "No"}, {"Annuler", 1, "Cancel"}};
    EXPECT_EQ(alerts->shown()[0].buttons, expected);
}

} // namespace
