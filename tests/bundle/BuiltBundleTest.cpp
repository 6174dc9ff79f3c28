/*
 * Checks the built bundle found from the test program's path. It covers the bundle's name, version
 * and localizations, each catalog's translation of two button titles, and how the language is
 * chosen from a given code or from the environment.
 */
#include "gp/CurrentBundle.h"
#include "gp/GetTextDomain.h"
#include "gp/GetTextLoader.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

using Qor::GP::GetTextLoader;
using testing_support::ScopedEnv;

TEST(BuiltBundle, FoundFromTheProgramsPath)
{
    platform::cf::BundleRef bundle = Qor::GP::getCurrentDSOHandle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(Qor::GP::getCurrentBundlePath().filename(), "BundleTest.app");
    EXPECT_TRUE(Qor::GP::getCurrentBundlePath().is_absolute());
    EXPECT_EQ(bundle->valueForInfoDictionaryKey("CFBundleName"), "Vessa Firmware Updater");
    const auto version = bundle->valueForInfoDictionaryKey("CFBundleShortVersionString");
    ASSERT_TRUE(version);
    // Only the text before the first comma of the short version string is compared, so anything
    // after a comma may vary.
    EXPECT_EQ(version->substr(0, version->find(',')), "1.4.0");
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"DEU", "ENG", "FRA", "ITA", "JPN", "SPA"}));
}

TEST(BuiltBundle, EveryCatalogTranslatesTheButtonTitles)
{
    struct Case {
        const char* code;
        const char* cancel;
        const char* yes;
    };
    const Case cases[] = {
        {"ENG", "Cancel", "Yes"},           {"FRA", "Annuler", "Oui"},   {"DEU", "Abbrechen", "Ja"},
        {"ITA", "Annulla", "S\xC3\xAC"},    {"SPA", "Cancelar", "S\xC3\xAD"},
        {"JPN", "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB", "\xE3\x81\xAF\xE3\x81\x84"},
    };
    for (const auto& c : cases) {
        GetTextLoader loader;
        loader.loadLocaleDomain("lib", c.code);
        // Each catalog must load exactly seven entries, so a missing or extra translation fails
        // for that language code.
        EXPECT_EQ(loader.entries().size(), 7u) << c.code;
        EXPECT_EQ(loader.getLoadedText("Cancel").view(), c.cancel) << c.code;
        EXPECT_EQ(loader.getLoadedText("Yes").view(), c.yes) << c.code;
    }
}

TEST(BuiltBundle, LanguageComesFromTheEnvironment)
{
    struct Case {
        const char* lang;
        const char* identifier;
    };
    // The pt_BR and C locales have no catalog among the bundle's localizations, so both are
    // expected to fall back to ENG.
    const Case cases[] = {{"de_DE.UTF-8", "DEU"}, {"ja_JP.UTF-8", "JPN"}, {"pt_BR.UTF-8", "ENG"}, {"C.UTF-8", "ENG"}};
    for (const auto& c : cases) {
        // Unsets the variables that would take precedence, so that only LANG decides the language
        // in each case.
        ScopedEnv language("LANGUAGE", std::nullopt), all("LC_ALL", std::nullopt);
        ScopedEnv messages("LC_MESSAGES", std::nullopt), lang("LANG", c.lang);
        GetTextLoader::initLocale(nullptr);
        EXPECT_STREQ(GetTextLoader::s_Locale, c.identifier) << c.lang;
    }
    GetTextLoader::initLocale("it");
    EXPECT_STREQ(GetTextLoader::s_Locale, "ITA") << "a given code wins over the environment";

    // The library's domain loads once, for the language chosen before its first use.
    {
        ScopedEnv language("LANGUAGE", "fr"), lang("LANG", "de_DE.UTF-8");
        // An empty code leaves the choice to the environment, where LANGUAGE "fr" takes precedence
        // over LANG and gives FRA.
        GetTextLoader::initLocale("");
    }
    EXPECT_STREQ(GetTextLoader::s_Locale, "FRA");
    EXPECT_EQ(Qor::GP::GetLibraryTextDomain().get("Cancel"), "Annuler");
    // A key the loaded catalog does not translate comes back unchanged.
    EXPECT_EQ(Qor::GP::GetLibraryTextDomain().get("Help"), "Help");
}

} // namespace
