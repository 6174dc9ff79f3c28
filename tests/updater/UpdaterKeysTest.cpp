// The whole program from the keyboard, headless: the key reaches the button a page shows as
// focused through the window, the view and the pane.
#include "UpdaterFixture.h"

#include "pxl/Window.h"

namespace updater_test {
namespace {

using Wizard = Qor::UpdateWizardMainWidget;

TEST_F(UpdaterTest, ReturnInTheWindowPressesTheButtonThePageShowsFocused)
{
    attachKeyboard();
    launch();
    ASSERT_NE(wizard(), nullptr);
    ASSERT_EQ(wizard()->getState(), Wizard::UpdateAvailable);
    auto* window = dynamic_cast<Qor::PXL::Window<Qor::UIA::StandaloneWindow>*>(app()->getMainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getFocusWidget(), wizard()->getActionButton().get()) << "the window opened on page 2";
    display().typeKey("RTRN");
    pump();
    EXPECT_NE(wizard()->getState(), Wizard::UpdateAvailable) << "Return pressed UPDATE";
    ASSERT_TRUE(serveUntil([&] { return wizard()->getState() == Wizard::UpdateSuccessful; }));
    EXPECT_EQ(window->getFocusWidget(), wizard()->getQuitButton().get());
    display().typeKey("SPCE"); // FINISH
    pump();
    EXPECT_FALSE(isRunning());
}

} // namespace
} // namespace updater_test
