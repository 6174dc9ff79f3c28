/*
 * Tests GetTextLoader, which reads a compiled gettext .mo catalog from an IStorage into a map from
 * key to translation; it also tests the locale-code mapping and the GetTextDomain cache built on
 * the loader. Catalogs come from QOR_TEST_MO_DIR and are loaded through a MemoryStream over a byte
 * vector. That lets the tests damage header fields and offset tables in place, then check that
 * loading fails while the entries read before the damage stay correct. A lookup of an absent key
 * returns the key's own text.
 */
#include "gp/GetTextDomain.h"
#include "gp/GetTextLoader.h"
#include "gp/MemoryStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Qor::GP::GetTextLoader;
using Qor::GP::IStorage;

std::vector<std::uint8_t> catalog(const char* name)
{
    return testing_support::readFile(boost::filesystem::path(QOR_TEST_MO_DIR) / name);
}

/// Loads bytes as a catalog; returns what loadDomain said.
bool load(GetTextLoader& loader, std::vector<std::uint8_t> bytes)
{
    Qor::GP::MemoryStream stream;
    stream.init(IStorage::eModeRead, bytes.data(), bytes.size());
    return loader.loadDomain(stream);
}

const std::map<std::string, std::string> kSample = {
    {"Cancel", "Annuler"},
    {"Retry", "R\xC3\xA9" "essayer"},
    {"one file", "un fichier"},
};

TEST(GetTextLoader, ReadsCatalogsOfBothByteOrders)
{
    for (const char* name : {"sample-le.mo", "sample-be.mo"}) {
        GetTextLoader loader;
        EXPECT_TRUE(load(loader, catalog(name))) << name;
        // The header entry, which has an empty key, is skipped, and the plural entry is stored
        // under its singular "one file".
        EXPECT_EQ(loader.entries(), kSample) << name << ": header skipped, plural under its singular";
    }
}

TEST(GetTextLoader, LooksUpKeysOrGivesThemBack)
{
    GetTextLoader loader;
    ASSERT_TRUE(load(loader, catalog("sample-le.mo")));
    EXPECT_EQ(loader.getLoadedText("Cancel").view(), "Annuler");
    const char* missing = "Ignore";
    // An absent key comes back as the same pointer with its own length, not as a copy.
    EXPECT_EQ(loader.getLoadedText(missing).data(), missing);
    EXPECT_EQ(loader.getLoadedText(missing).length(), 6u);
}

void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    // Writes that would pass the end are skipped. Both helpers use host byte order.
    if (at + 4 <= bytes.size())
        std::memcpy(bytes.data() + at, &value, 4);
}

std::uint32_t getU32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

TEST(GetTextLoader, HostileCatalogsFailCleanly)
{
    const std::vector<std::uint8_t> good = catalog("sample-le.mo");
    // In the .mo header, offset 8 holds the entry count, and offsets 12 and 16 hold the start of
    // the source and translation tables. Each table entry is 8 bytes: a length followed by an
    // offset.
    const std::uint32_t sources = getU32(good, 12);
    const std::uint32_t translations = getU32(good, 16);
    // Entries sorted by key: 0 the header, 1 "Cancel", 2 "Retry", 3 "one file".
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::size_t kept;
    };
    // kept counts the entries read before the damaged one. Damaging source entry 2 keeps only
    // "Cancel" (1), and damaging translation entry 3 keeps "Cancel" and "Retry" (2).
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, 0},
        {"header cut short", [](auto& b) { b.resize(10); }, 0},
        {"bad magic", [](auto& b) { putU32(b, 0, 0x12345678); }, 0},
        {"revision 1", [](auto& b) { putU32(b, 4, 1); }, 0},
        {"huge count", [](auto& b) { putU32(b, 8, 0xFFFFFFFF); }, 0},
        {"count just past the tables", [&](auto& b) { putU32(b, 8, (static_cast<std::uint32_t>(b.size()) - translations) / 8 + 1); }, 0},
        {"source table past the end", [](auto& b) { putU32(b, 12, 0xFFFFFFF0); }, 0},
        {"translation table past the end", [&](auto& b) { putU32(b, 16, static_cast<std::uint32_t>(b.size())); }, 0},
        {"huge source length", [&](auto& b) { putU32(b, sources + 8 * 2, 0xFFFFFFFF); }, 1},
        {"source offset past the end", [&](auto& b) { putU32(b, sources + 8 * 2 + 4, 0xFFFFFFFF); }, 1},
        {"length and offset wrapping round", [&](auto& b) {
             // Each value alone is past the end, but their 32-bit sum wraps to 0, so the length
             // and offset must be checked without 32-bit overflow.
             putU32(b, translations + 8 * 3, 0x80000000);
             putU32(b, translations + 8 * 3 + 4, 0x80000000);
         }, 2},
        {"file cut inside the last string", [](auto& b) { b.resize(b.size() - 3); }, 2},
    };
    // For "count just past the tables": with a 200-byte file and translations at 60, the count is
    // 140 / 8 + 1 = 18. That needs 144 table bytes, but only 140 remain.
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        GetTextLoader loader;
        EXPECT_FALSE(load(loader, bytes)) << c.what;
        EXPECT_EQ(loader.entries().size(), c.kept) << c.what;
        // Every kept entry must match the sample, so a failed load never leaves half-read text.
        for (const auto& [key, value] : loader.entries())
            EXPECT_EQ(kSample.at(key), value) << c.what;
    }
}

TEST(GetTextLoader, LanguageCodesMapToSixIdentifiers)
{
    struct Case {
        const char* code;
        const char* identifier;
    };
    // Matching uses the first two letters in either case: "jp" maps like "ja", and "sp" like "es".
    // Unknown codes, one letter, empty or null all give "ENG".
    const Case cases[] = {
        {"ja_JP", "JPN"}, {"JP", "JPN"},  {"jp-x", "JPN"}, {"fr-CA", "FRA"}, {"FRA", "FRA"}, {"DE", "DEU"},
        {"it", "ITA"},    {"es", "SPA"},  {"sp", "SPA"},   {"pt", "ENG"},    {"j", "ENG"},   {"", "ENG"},
        {nullptr, "ENG"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Qor::GP::DETAIL::getLocaleIdentifier(c.code), c.identifier) << (c.code ? c.code : "null");
}

TEST(GetTextLoader, WithoutBundleACodeIsKeptButNothingLoads)
{
    GetTextLoader::initLocale(nullptr);
    // With no code, s_Locale holds a single non-empty marker byte.
    EXPECT_EQ(GetTextLoader::s_Locale[0], '\x01');
    EXPECT_EQ(GetTextLoader::s_Locale[1], '\0');
    GetTextLoader::initLocale("fr_FR");
    EXPECT_STREQ(GetTextLoader::s_Locale, "FRA");
    GetTextLoader loader;
    // No bundle exists in this test program, so even with a known code nothing is loaded.
    loader.loadLocaleDomain("lib", GetTextLoader::s_Locale);
    EXPECT_TRUE(loader.entries().empty());
    // s_Locale is shared static state, so it is reset for later tests.
    GetTextLoader::s_Locale[0] = '\0';
}

TEST(GetTextDomain, CachesByTextNotByAddress)
{
    Qor::GP::GetTextDomain<const char*, std::string> domain;
    ASSERT_TRUE(load(domain.loader(), catalog("sample-le.mo")));
    char buffer[16];
    std::strcpy(buffer, "Cancel");
    const char* key = buffer;
    // The cache is keyed on text. Rewriting the buffer behind the same pointer must find "Retry",
    // and a repeated text must return the same stored string.
    const std::string& first = domain.get(key);
    EXPECT_EQ(first, "Annuler");
    std::strcpy(buffer, "Retry");
    EXPECT_EQ(domain.get(key), "R\xC3\xA9" "essayer") << "the same address with another text";
    EXPECT_EQ(&domain.get("Cancel"), &first);
    EXPECT_EQ(domain.get("Ignore"), "Ignore");
}

} // namespace
