#include "updater/StandardErrorMessageSink.h"

#include "pxl/Lib.h"
#include "pxl/ManagerContainer.h"
#include "pxl/StyleSheetErrorsLogSource.h"
#include "pxl/StyleSheetManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace Qor;

// A skin beside the bundle with a sheet that breaks on its second line, naming a picture
// that is not there: both reach standard error as they are, one line each, after the
// library's word on the skin it took.
TEST(StandardErrorMessageSink, ABrokenSkinIsNeverSilent)
{
    testing_support::TempDir dir;
    dir.write("App.app/Contents/Info.plist", std::string("<plist/>"));
    dir.write("skin/stylesheets/Broken.txt", std::string("Bar#a { height: 10; }\nLabel#b { foreground-color }\n"));
    PXL::StyleSheetErrorsLogSource::clearSinks();
    PXL::Lib::setSearchSkinDirectory(true);
    StandardErrorMessageSink::install();
    {
        PXL::ManagerContainer container({dir.path() / "App.app", dir.path() / "cwd"});
        testing::internal::CaptureStderr();
        container.getStyleSheetManager().loadDefault("Broken.txt");
        EXPECT_EQ(container.getImage("gone.png", {}).resolve(1.0f), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string skin = (dir.path() / "skin").string();
        EXPECT_EQ(said, "PXL::ManagerContainer - using skin folder " + skin +
                            "\n"
                            "Stylesheet error: Broken.txt:2 - PARSER ERROR at line 2: Expecting :\n"
                            "PXL::ManagerContainer::getResourceStream - can't find resource: " +
                            skin + "/pictures/gone.png\n");
    }
    PXL::StyleSheetErrorsLogSource::clearSinks();
    PXL::Lib::setSearchSkinDirectory(false);
}

} // namespace
