/*
 * Tests Info.plist parsing, bundle lookups of information and resources, and how a preferred
 * localisation is chosen from the environment. A TestBundle writes files into a bundle folder and
 * hands out a Bundle over it. ScopedEnv sets the four locale variables for each case, and these
 * drive preferredLocalizationsFromArray.
 */
#include "platform/cf/Bundle.h"
#include "platform/cf/InfoPlist.h"
#include "support/ScopedEnv.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>

namespace {

using platform::cf::parseInfoPlist;
using testing_support::ScopedEnv;
using testing_support::TestBundle;

// Wraps the given entries in the plist header and a top-level dict, so each test writes only keys
// and values.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

TEST(InfoPlist, ReadsTheStringEntriesOfTheTopDictionary)
{
    const auto entries = parseInfoPlist(plist("<key>CFBundleName</key><string>Vessa &amp; Co</string>"
                                              "<!-- a comment -->"
                                              "<key>LSMinimumSystemVersion</key><integer>10</integer>"
                                              "<key>Nested</key><dict><key>x</key><string>y</string></dict>"
                                              "<key>CFBundleShortVersionString</key><string>1.4.0,271</string>"
                                              "<key>Empty</key><string/>"));
    ASSERT_TRUE(entries);
    // Only top-level string values are kept: the integer and the nested dict, inner key included,
    // are left out; the entity is decoded, and an empty <string/> gives an empty value.
    EXPECT_EQ(*entries, (std::map<std::string, std::string>{{"CFBundleName", "Vessa & Co"},
                                                             {"CFBundleShortVersionString", "1.4.0,271"},
                                                             {"Empty", ""}}));
}

TEST(InfoPlist, MalformedDocumentsGiveNothing)
{
    // One document with 5000 '<' characters in a row and one with 200 unclosed nested elements;
    // both must be rejected.
    const std::string deep = plist(std::string(5000, '<') + "a>");
    std::string nested;
    for (int i = 0; i < 200; ++i)
        nested += "<a>";
    // Besides the two deep documents: empty input, text that is not XML, a close tag that does not
    // match, a plist whose root is an array, and a root element other than plist.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>b</dict></plist>",
        "<plist version=\"1.0\"><array/></plist>",
        "<other><dict/></other>",
        deep,
        plist(nested),
    };
    for (const auto& c : cases)
        EXPECT_FALSE(parseInfoPlist(c)) << c.substr(0, 60);
}

TEST(Bundle, InformationLocalisationsAndResources)
{
    TestBundle tb;
    tb.write("Info.plist", plist("<key>CFBundleIdentifier</key><string>com.example.test</string>"));
    tb.write("Resources/FRA.lproj/lib.mo", "x");
    tb.write("Resources/ENG.lproj/lib.mo", "x");
    // A file named like a localisation folder is not one, so localizations() gives only ENG and
    // FRA, in sorted order.
    tb.write("Resources/notes.lproj", "a file, not a folder");
    tb.write("Resources/skin/x.png", "x");
    // A file at the bundle's root, outside Resources, which the path checks below must not be able
    // to reach.
    tb.write("secret.mo", "x");
    platform::cf::BundleRef bundle = tb.bundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->bundlePath().is_absolute());
    EXPECT_EQ(bundle->identifier(), "com.example.test");
    // The Info.plist holds only CFBundleIdentifier, so any other key gives nothing.
    EXPECT_FALSE(bundle->valueForInfoDictionaryKey("CFBundleName"));
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"ENG", "FRA"}));

    EXPECT_EQ(bundle->resourcePath("lib", "mo", "FRA.lproj"), bundle->resourcesPath() / "FRA.lproj" / "lib.mo");
    EXPECT_EQ(bundle->resourcePath("x.png", "", "skin"), bundle->resourcesPath() / "skin" / "x.png");
    // No DEU.lproj folder exists, and lib.mo sits only inside the .lproj folders, so both of these
    // lookups fail.
    EXPECT_FALSE(bundle->resourcePath("lib", "mo", "DEU.lproj"));
    EXPECT_FALSE(bundle->resourcePath("lib", "mo", ""));
    EXPECT_FALSE(bundle->resourcePath("secret", "mo", "..")) << "a subfolder may not leave the resources";
    // A name or subfolder containing .. is refused, even FRA.lproj/.., which would land on
    // Resources itself.
    EXPECT_FALSE(bundle->resourcePath("../../secret", "mo", ""));
    EXPECT_FALSE(bundle->resourcePath("lib", "mo", "FRA.lproj/.."));
}

TEST(Bundle, MissingOrBrokenInfoGivesAnEmptyDictionary)
{
    TestBundle tb;
    // A truncated Info.plist still yields a bundle, just one with no information values; a folder
    // that does not exist yields no bundle.
    tb.write("Info.plist", "<plist><dict><key>CFBundleName");
    ASSERT_NE(tb.bundle(), nullptr);
    EXPECT_FALSE(tb.bundle()->valueForInfoDictionaryKey("CFBundleName"));
    EXPECT_EQ(platform::cf::Bundle::create("/nonexistent/X.app"), nullptr);
}

TEST(Bundle, PreferredLocalisationFollowsTheEnvironment)
{
    const std::vector<std::string> offered = {"DEU", "ENG", "FRA", "ITA", "JPN", "SPA"};
    struct Case {
        std::optional<std::string> language, lcAll, lcMessages, lang;
        std::string expected;
    };
    // By these cases, a non-empty LANGUAGE list comes first, taking its first offered entry (pt_BR
    // is skipped for it), then LC_ALL, LC_MESSAGES and LANG. Language codes map to the offered
    // names, fr_FR to FRA and es-MX to SPA. C, POSIX and an unoffered language all give ENG.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "ENG"},
        {std::nullopt, std::nullopt, std::nullopt, "fr_FR.UTF-8", "FRA"},
        {std::nullopt, std::nullopt, "de_DE", "fr_FR.UTF-8", "DEU"},
        {std::nullopt, "ja_JP.UTF-8", "de_DE", "fr_FR", "JPN"},
        {"pt_BR:it:fr", std::nullopt, std::nullopt, "de_DE", "ITA"},
        {"", "C.UTF-8", std::nullopt, "es_ES", "ENG"},
        {std::nullopt, std::nullopt, std::nullopt, "POSIX", "ENG"},
        {std::nullopt, std::nullopt, std::nullopt, "es-MX", "SPA"},
        {std::nullopt, std::nullopt, std::nullopt, "pt_PT", "ENG"},
    };
    for (const auto& c : cases) {
        ScopedEnv a("LANGUAGE", c.language), b("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages), l("LANG", c.lang);
        const auto chosen = platform::cf::preferredLocalizationsFromArray(offered);
        ASSERT_FALSE(chosen.empty());
        EXPECT_EQ(chosen.front(), c.expected) << c.language.value_or("-") << " " << c.lcAll.value_or("-") << " "
                                              << c.lcMessages.value_or("-") << " " << c.lang.value_or("-");
    }
    // With LANG at pt_PT, which gives no match, and with ENG not offered, the first offered entry
    // wins; an empty list gives an empty result.
    ScopedEnv l("LANG", "pt_PT");
    EXPECT_EQ(platform::cf::preferredLocalizationsFromArray({"fr", "de"}), std::vector<std::string>{"fr"})
        << "without a match and without ENG, the first";
    EXPECT_TRUE(platform::cf::preferredLocalizationsFromArray({}).empty());
}

} // namespace
