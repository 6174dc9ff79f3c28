// The skin the build puts into the bundle: the sheet, the pictures it names at the sizes it lays
// out for them, and its fonts.

#include "gp/CurrentBundle.h"
#include "gp/FileStream.h"
#include "uia/resources/Font.h"
#include "uia/resources/FontEngine.h"
#include "uia/resources/HiDPIUrl.h"
#include "uia/resources/Picture.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = boost::filesystem;
using Qor::UIA::Picture;

fs::path skinFolder()
{
    // The same skin folder in the bundle that SkinContractTest reads.
    return Qor::GP::getCurrentBundlePath() / "Contents" / "Resources" / "skin";
}

std::string readSheet()
{
    // Opened in binary mode, so the text is read exactly as stored.
    std::ifstream in((skinFolder() / "stylesheets" / "FirmwareUpdaterStyles.txt").string(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The sheet with its comments blanked, so that nothing quoted in a comment counts.
std::string sheetWithoutComments()
{
    return std::regex_replace(readSheet(), std::regex(R"(/\*[\s\S]*?\*/|//[^\n]*)"), " ");
}

/// The sheet's integer constants, "@define $name 12;".
std::map<std::string, int> sheetConstants(const std::string& sheet)
{
    std::map<std::string, int> constants;
    // A name starting with a letter or underscore, then word characters or hyphens, and an
    // optionally negative integer. For example, "@define $iconSize 24;" maps iconSize to 24.
    // Non-integer defines are skipped, and a repeated name keeps its last value.
    const std::regex define(R"(@define\s+\$([A-Za-z_][\w-]*)\s+(-?\d+)\s*;)");
    for (std::sregex_iterator i(sheet.begin(), sheet.end(), define), end; i != end; ++i)
        constants[(*i)[1]] = std::stoi((*i)[2]);
    return constants;
}

/// The files the sheet names, by the property that names them.
std::map<std::string, std::set<std::string>> namedFiles(const std::string& sheet)
{
    std::map<std::string, std::set<std::string>> files;
    // Like the contract test's pattern, but any property is captured as group 1. Sets drop
    // repeated names; for example, "image: url("wheel.png")" adds "wheel.png" under "image".
    const std::regex url(R"(([\w-]+)\s*:\s*url\s*\(\s*['"]([^'"]*)['"]\s*\))", std::regex::icase);
    for (std::sregex_iterator i(sheet.begin(), sheet.end(), url), end; i != end; ++i)
        files[(*i)[1]].insert((*i)[2]);
    return files;
}

/// The size of a PNG of the skin as our reader decodes it; (-1, -1) when it does not read.
std::pair<int, int> pictureSize(const std::string& file)
{
    Qor::GP::FileStream stream;
    Picture picture;
    // A file that does not open and a PNG that does not decode both give (-1, -1), which the
    // callers' greater-than-zero checks catch.
    if (!stream.open(skinFolder() / "pictures" / file, Qor::GP::IStorage::eModeRead) ||
        !picture.readPNG(stream, Picture::eVertical, true))
        return {-1, -1};
    return {picture.getWidth(), picture.getHeight()};
}

TEST(SkinFiles, EveryNamedFileIsInTheBundle)
{
    const auto files = namedFiles(sheetWithoutComments());
    ASSERT_TRUE(files.count("image")) << "the sheet names no picture";
    ASSERT_TRUE(files.count("font-name")) << "the sheet names no font";
    for (const auto& [property, names] : files) {
        // Any url() outside these two properties stops the test, because only they have a folder
        // to check.
        ASSERT_TRUE(property == "image" || property == "font-name") << "unexpected url() in " << property;
        for (const std::string& name : names) {
            EXPECT_EQ(name.find('/'), std::string::npos) << name << ": skin files are named without folders";
            const fs::path folder = skinFolder() / (property == "image" ? "pictures" : "fonts");
            // Looks in pictures/ for an image and in fonts/ for a font.
            EXPECT_TRUE(fs::is_regular_file(folder / name)) << (folder / name).string();
        }
    }
}

TEST(SkinFiles, EveryPictureIsNamedAndHasItsDoubleSizeTwin)
{
    const auto named = namedFiles(sheetWithoutComments())["image"];
    std::set<std::string> plain;
    // Files with "@2x" in their names are the twins; every other file must be named by the sheet.
    for (fs::directory_iterator i(skinFolder() / "pictures"), end; i != end; ++i) {
        const std::string name = i->path().filename().string();
        if (name.find("@2x") == std::string::npos)
            plain.insert(name);
    }
    // An exact set match: an unused file and a named but missing file both fail.
    EXPECT_EQ(plain, named) << "every picture the generator writes is one the sheet uses, and back";
    for (const std::string& name : named) {
        const auto one = pictureSize(name);
        // The twin is found through the same scale-2 name resolution the program uses; a twin that
        // does not read gives -1, which fails both checks.
        const auto two = pictureSize(Qor::UIA::resolveHiDPIUrl(name, 2.0f));
        ASSERT_GT(one.first, 0) << name;
        EXPECT_EQ(two.first, 2 * one.first) << name;
        EXPECT_EQ(two.second, 2 * one.second) << name;
    }
}

TEST(SkinFiles, PicturesHaveTheSizesTheSheetLaysOut)
{
    const auto c = sheetConstants(sheetWithoutComments());
    // A missing constant fails the test and gives -1, so its pictures then fail on size, not on an
    // exception from at().
    const auto k = [&](const char* name) {
        EXPECT_TRUE(c.count(name)) << "the sheet defines no $" << name;
        return c.count(name) ? c.at(name) : -1;
    };
    // Pictures that fix their widget's size are drawn to it exactly; nine-patches need room for
    // their fixed edges and a middle. 0 means the side is stretched (only its minimum is checked).
    struct Case {
        const char* file;
        int width, height;
        int minWidth, minHeight;
    };
    // Fixed edges on both sides plus at least one middle pixel. For example, a cardFixed of 10
    // would need 21 pixels.
    const int nine = 2 * k("cardFixed") + 1, button = 2 * k("buttonFixed") + 1;
    // A width or height of 0 is not checked exactly, and a minimum of 0 always passes.
    const Case cases[] = {
        {"keyboard-vessa.png", k("deviceImageWidth"), k("deviceImageHeight"), 0, 0},
        {"keyboard-vessa25.png", k("deviceImageWidth"), k("deviceImageHeight"), 0, 0},
        {"keyboard-vessa49.png", k("deviceImageWidth"), k("deviceImageHeight"), 0, 0},
        {"keyboard-vessa61.png", k("deviceImageWidth"), k("deviceImageHeight"), 0, 0},
        {"device-veil.png", k("deviceImageWidth"), k("deviceImageHeight"), 0, 0},
        {"icon-info.png", k("iconSize"), k("iconSize"), 0, 0},
        {"icon-ok.png", k("iconSize"), k("iconSize"), 0, 0},
        {"icon-error.png", k("iconSize"), k("iconSize"), 0, 0},
        {"wheel.png", k("iconSize"), k("iconSize") * k("wheelFrames"), 0, 0},
        {"title-bar.png", 0, k("titleHeight"), k("titleLogoZone") + k("titleFixedRight") + 1, 0},
        {"badge-neutral.png", 0, k("badgeHeight"), 2 * k("badgeFixed") + 1, 0},
        {"badge-success.png", 0, k("badgeHeight"), 2 * k("badgeFixed") + 1, 0},
        {"badge-fail.png", 0, k("badgeHeight"), 2 * k("badgeFixed") + 1, 0},
        {"panel-info.png", 0, 0, nine, nine},
        {"panel-ok.png", 0, 0, nine, nine},
        {"panel-error.png", 0, 0, nine, nine},
        {"button-primary.png", 0, k("buttonHeight"), button, 0},
        {"button-primary-over.png", 0, k("buttonHeight"), button, 0},
        {"button-primary-down.png", 0, k("buttonHeight"), button, 0},
        {"button-secondary.png", 0, k("buttonHeight"), button, 0},
        {"button-secondary-over.png", 0, k("buttonHeight"), button, 0},
        {"button-secondary-down.png", 0, k("buttonHeight"), button, 0},
        {"button-about.png", 0, k("aboutButtonHeight"), button, 0},
        {"button-about-over.png", 0, k("aboutButtonHeight"), button, 0},
        {"button-about-down.png", 0, k("aboutButtonHeight"), button, 0},
        {"about-card.png", 0, 0, 2 * k("aboutCardFixed") + 1, 2 * k("aboutCardFixed") + 1},
        {"about-header.png", 0, k("aboutHeaderHeight"), 2 * k("aboutCardFixed") + 1, 0},
    };
    for (const Case& t : cases) {
        const auto [w, h] = pictureSize(t.file);
        // An unreadable picture stops the test, since its -1 sizes would only repeat the failure.
        ASSERT_GT(w, 0) << t.file << " does not read";
        if (t.width) {
            EXPECT_EQ(w, t.width) << t.file;
        }
        if (t.height) {
            EXPECT_EQ(h, t.height) << t.file;
        }
        EXPECT_GE(w, t.minWidth) << t.file;
        EXPECT_GE(h, t.minHeight) << t.file;
    }
}

TEST(SkinFiles, FontsHaveGlyphs)
{
    // Fonts are opened straight from the files with an engine of their own, so the check covers
    // the files and not the container's default font.
    Qor::UIA::FontEngine engine;
    const auto fonts = namedFiles(sheetWithoutComments())["font-name"];
    for (const std::string& name : fonts) {
        Qor::GP::FileStream stream;
        ASSERT_TRUE(stream.open(skinFolder() / "fonts" / name, Qor::GP::IStorage::eModeRead)) << name;
        Qor::UIA::Font::CreateData data;
        data.name = name;
        data.size = 12;
        data.engine = engine.handle();
        const Qor::UIA::Font font(stream, data);
        // A font that does not load has no render cache and measures nothing.
        EXPECT_NE(font.getRenderCache(), nullptr) << name;
        EXPECT_GT(font.getStringWidth("Vessa", -1), 0) << name;
    }
}

// Every id, class and attribute value the updater gives its widgets has a rule; a text widget's
// rule gives it a colour and a font of its own.
TEST(SkinFiles, EveryWidgetOfTheWizardHasALook)
{
    const std::string sheet = sheetWithoutComments();
    struct Case {
        const char* selector; ///< as written at the start of a rule's subject
        bool text;            ///< shows a text: needs foreground-color and font-name
    };
    const Case cases[] = {
        {"Bar#FirmwareUpdaterMainWidget", false},
        {"Bar#FirmwareUpdaterTitlePanel", false},
        {"Label#FirmwareUpdaterTitlePanelHeadline", true},
        {"Button#FirmwareUpdaterTitlePanelAbout", true},
        {"Button#FirmwareUpdaterTitlePanelAbout:over", false},
        {"Button#FirmwareUpdaterTitlePanelAbout:down", false},
        {"Bar#FirmwareUpdaterBodyPanel", false},
        {"Bar#FirmwareUpdaterFirmwarePanel", false},
        {"Bar#FirmwareUpdaterFirmwarePanelBody", false},
        {"Bar#FirmwareUpdaterFirmwarePanelRevisions", false},
        {"Label.FirmwareUpdaterNewestFirmwareRevisionLabel", true},
        {"Label.FirmwareUpdaterInstalledFirmwareRevisionLabel", true},
        {"Label.FirmwareUpdaterSerialNumberLabel", true},
        {"Label.FirmwareUpdaterNewestFirmwareRevisionValue", true},
        {"Label.FirmwareUpdaterInstalledFirmwareRevisionValue", true},
        {"Label.FirmwareUpdaterSerialNumberValue", true},
        {"Label.FirmwareUpdaterInstalledFirmwareRevisionValue[state=success]", false},
        {"Label.FirmwareUpdaterInstalledFirmwareRevisionValue[state=fail]", false},
        {"Label.FirmwareUpdaterInstalledFirmwareRevisionValue[state=neutral]", false},
        {"Bar#FirmwareUpdaterFirmwarePanelDeviceImage", false},
        {"Bar#FirmwareUpdaterFirmwarePanelDeviceImage[product=Vessa]", false},
        {"Bar#FirmwareUpdaterFirmwarePanelDeviceImage[product=Vessa25]", false},
        {"Bar#FirmwareUpdaterFirmwarePanelDeviceImage[product=Vessa49]", false},
        {"Bar#FirmwareUpdaterFirmwarePanelDeviceImage[product=Vessa61]", false},
        {"Label#FirmwareUpdaterFirmwarePanelDeviceImageOverlay", false},
        {"Bar#FirmwareUpdaterInfoPanel", false},
        {"Bar#FirmwareUpdaterInfoPanel[background=info]", false},
        {"Bar#FirmwareUpdaterInfoPanel[background=ok]", false},
        {"Bar#FirmwareUpdaterInfoPanel[background=error]", false},
        {"Label#FirmwareUpdaterInfoPanelIcon", false},
        {"Label#FirmwareUpdaterInfoPanelIcon[icon=ok]", false},
        {"Label#FirmwareUpdaterInfoPanelIcon[icon=error]", false},
        {"Bar#FirmwareUpdaterInfoPanel[background=info] Label#FirmwareUpdaterInfoPanelIcon", false},
        {"Bar#FirmwareUpdaterSpinningProgressWheel", false},
        {"Bar#FirmwareUpdaterInfoPanelLabelBar", false},
        {"MultilineLabel#FirmwareUpdaterInfoPanelLabel", true},
        {"Bar#FirmwareUpdaterButtonPanel", false},
        {"Button#FirmwareUpdaterButtonAction", true},
        {"Button#FirmwareUpdaterButtonQuit", true},
        {"Button#FirmwareUpdaterButtonAction[hasFocus=true]", false},
        {"Button#FirmwareUpdaterButtonQuit[hasFocus=true]", false},
        {"Button#FirmwareUpdaterButtonAction[hasFocus=false]", false},
        {"Button#FirmwareUpdaterButtonQuit[hasFocus=false]", false},
        {"Button#FirmwareUpdaterButtonAction:over", false},
        {"Button#FirmwareUpdaterButtonAction:down", false},
        {"Button#FirmwareUpdaterButtonAction[hasFocus=true]:over", false},
        {"Button#FirmwareUpdaterButtonAction[hasFocus=true]:down", false},
        {"Button#FirmwareUpdaterOverlay", false},
        {"Button#FirmwareUpdaterOverlay:over", false},
        {"Button#FirmwareUpdaterOverlay:down", false},
        {"Bar#FirmwareUpdaterOverlayPanel", false},
        {"Label#FirmwareUpdaterAboutTitle", true},
        {"Label#FirmwareUpdaterAboutTitle[titleLength=large]", true},
        {"Bar#FirmwareUpdaterAboutInfos", false},
        {"Label#FirmwareUpdaterAboutVersion", true},
        {"Label#FirmwareUpdaterAboutCopyright", true},
        {"Label#FirmwareUpdaterAboutFirmwareRevision", false},
        {"Bar#FirmwareUpdaterAboutContributors", false},
        {"Label#FirmwareUpdaterAboutContributorsLine", true},
    };
    // Each rule: its selector list and its body.
    std::multimap<std::string, std::string> bodies;
    // The selector part excludes braces, '@' and ';', so @define lines and declarations before a
    // rule never join its selector; the body ends at the first '}'. For example, "Label#A, Label#B
    // { ... }" gives two entries with the same body.
    const std::regex rule(R"(([^{}@;]+)\{([^}]*)\})");
    for (std::sregex_iterator i(sheet.begin(), sheet.end(), rule), end; i != end; ++i) {
        std::stringstream selectors((*i)[1].str());
        for (std::string s; std::getline(selectors, s, ',');) {
            // Trimming and collapsing whitespace lets a descendant selector match its case string,
            // such as "Bar#X Label#Y", exactly.
            s = std::regex_replace(s, std::regex(R"(^\s+|\s+$)"), "");
            s = std::regex_replace(s, std::regex(R"(\s+)"), " ");
            // A multimap keeps every rule for the same selector, so a text widget may get its
            // colour and its font from different rules.
            bodies.emplace(s, (*i)[2].str());
        }
    }
    for (const Case& t : cases) {
        // An exact match on the whole selector, so a longer selector that starts with the case
        // string does not count.
        const auto [first, last] = bodies.equal_range(t.selector);
        ASSERT_NE(first, last) << "no rule for " << t.selector;
        if (!t.text)
            continue;
        bool colour = false, font = false;
        for (auto i = first; i != last; ++i) {
            // A plain substring search of the bodies: the property only needs to appear somewhere
            // in one of them.
            colour = colour || i->second.find("foreground-color") != std::string::npos;
            font = font || i->second.find("font-name") != std::string::npos;
        }
        EXPECT_TRUE(colour) << t.selector << " has no foreground-color";
        EXPECT_TRUE(font) << t.selector << " has no font-name";
    }
    // Traps: a class selector that would paint the wheel, a glyph-less family font, a grey rule
    // for the disabled about box.
    EXPECT_EQ(sheet.find("*.Panel"), std::string::npos);
    EXPECT_EQ(sheet.find("font-family"), std::string::npos);
    EXPECT_EQ(sheet.find(":!enabled"), std::string::npos);
}

} // namespace
