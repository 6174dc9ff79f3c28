/*
 * Chooses a language identifier into the shared s_Locale buffer and reads MO catalogs into a map
 * of source text to translation. initLocale runs first and fixes the identifier. loadLocaleDomain
 * then finds the domain's "mo" resource in the current bundle under the identifier's ".lproj"
 * subfolder and hands the opened stream to loadDomain. loadDomain parses it through CatalogReader,
 * which checks every range against the stream's size before seeking. getLoadedText answers lookups
 * from the filled map.
 */
#include "gp/GetTextLoader.h"

#include "gp/CurrentBundle.h"
#include "gp/FileStream.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>

namespace Qor::GP {

char GetTextLoader::s_Locale[16] = {};

namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
// The magic word as it reads in the opposite byte order; whichever of the two matches fixes the
// order for every later number.
constexpr std::uint32_t kMagicSwapped = 0xDE120495;

/// Reads numbers and strings at offsets of a stream of known size, refusing any range that
/// does not lie inside it.
class CatalogReader {
public:
    CatalogReader(Stream& stream, std::uint64_t size) : m_stream(stream), m_size(size) {}

    // Checks the range first, then seeks from the start and reads in the stream's current byte
    // order; an error state afterwards gives none.
    std::optional<std::uint32_t> u32At(std::uint64_t offset)
    {
        if (!inside(offset, 4))
            return std::nullopt;
        m_stream.getStorage()->seek64(static_cast<std::int64_t>(offset), IStorage::eSeekFromStart);
        const std::uint32_t value = m_stream.readU32();
        if (!good())
            return std::nullopt;
        return value;
    }

    /// The text of a string up to its first NUL byte.
    std::optional<std::string> textAt(std::uint64_t tableEntry)
    {
        // Each table entry is 8 bytes: the string's length, then its offset.
        const auto length = u32At(tableEntry);
        const auto offset = u32At(tableEntry + 4);
        if (!length || !offset || !inside(*offset, *length))
            return std::nullopt;
        std::string bytes(*length, '\0');
        IStorage* storage = m_stream.getStorage();
        storage->seek64(*offset, IStorage::eSeekFromStart);
        if (storage->read(bytes.data(), bytes.size()) != bytes.size())
            return std::nullopt;
        // Only the part before the first NUL byte is kept, even when the length covers more.
        bytes.resize(std::strlen(bytes.c_str()));
        return bytes;
    }

    [[nodiscard]] bool inside(std::uint64_t offset, std::uint64_t length) const
    {
        // Written as a subtraction so that offset plus length cannot wrap: with size 100, offset
        // 96 and length 4 pass, while offset 98 and length 4 fail because 4 exceeds 2.
        return offset <= m_size && length <= m_size - offset;
    }

private:
    [[nodiscard]] bool good() const { return m_stream.getStorage()->getState() != IStorage::eStateError; }

    Stream& m_stream;
    std::uint64_t m_size;
};

bool startsWithNoCase(const char* code, const char* pair)
{
    return std::tolower(static_cast<unsigned char>(code[0])) == pair[0] &&
           std::tolower(static_cast<unsigned char>(code[1])) == pair[1];
}

} // namespace

const char* DETAIL::getLocaleIdentifier(const char* code)
{
    if (!code || !code[0] || !code[1])
        return "ENG";
    struct Pair {
        const char* prefix;
        const char* identifier;
    };
    // Two aliases callers use, then the bundle's own table.
    static constexpr Pair kAliases[] = {{"jp", "JPN"}, {"sp", "SPA"}};
    // Case is ignored: "JP" and "jp_JP" both give JPN, and "Sp" gives SPA.
    for (const auto& pair : kAliases) {
        if (startsWithNoCase(code, pair.prefix))
            return pair.identifier;
    }
    // Only the first two letters are looked up; an unknown language falls back to ENG.
    const char* name = platform::cf::localizationNameForLanguage(std::string_view(code, 2));
    return name ? name : "ENG";
}

void GetTextLoader::initLocale(const char* code)
{
    const platform::cf::BundleRef bundle = getCurrentDSOHandle();
    const bool hasCode = code && *code;
    const char* identifier = nullptr;
    // With a bundle and no code, the first of the bundle's preferred localisations decides, or ENG
    // when there is none. Without a bundle, a code is still mapped. With neither, s_Locale becomes
    // the 0x01 marker, which GetLibraryTextDomain treats as no language.
    if (bundle) {
        if (hasCode) {
            identifier = DETAIL::getLocaleIdentifier(code);
        } else {
            const auto preferred = platform::cf::preferredLocalizationsFromArray(bundle->localizations());
            identifier = preferred.empty() ? "ENG" : DETAIL::getLocaleIdentifier(preferred.front().c_str());
        }
    } else if (hasCode) {
        identifier = DETAIL::getLocaleIdentifier(code);
    } else {
        s_Locale[0] = 0x01;
        s_Locale[1] = '\0';
        return;
    }
    // Copies at most 15 characters and terminates explicitly, since strncpy adds no NUL when the
    // source fills the count.
    std::strncpy(s_Locale, identifier, sizeof s_Locale - 1);
    s_Locale[sizeof s_Locale - 1] = '\0';
}

void GetTextLoader::loadLocaleDomain(const char* domain, const char* localeCode)
{
    const platform::cf::BundleRef bundle = getCurrentDSOHandle();
    if (!bundle || !domain)
        return;
    // For domain "lib" and locale "FRA" the resource is "lib" of type "mo" in subfolder
    // "FRA.lproj"; a null locale passes an empty subfolder.
    const std::string subfolder = localeCode ? std::string(localeCode) + ".lproj" : std::string();
    const auto file = bundle->resourcePath(domain, "mo", subfolder);
    if (!file)
        return;
    FileStream stream;
    if (!stream.open(*file, IStorage::eModeRead))
        return;
    loadDomain(stream);
}

bool GetTextLoader::loadDomain(Stream& stream)
{
    IStorage* storage = stream.getStorage();
    if (!storage || !storage->isOpen())
        return false;
    storage->seek64(0, IStorage::eSeekFromEnd);
    const std::int64_t end = storage->getPos64();
    if (end < 0)
        return false;
    CatalogReader reader(stream, static_cast<std::uint64_t>(end));

    // Reset to native order first, so the magic is always compared in native order before any
    // swap.
    stream.setByteOrder(Endian::eNative);
    const auto magic = reader.u32At(0);
    if (!magic || (*magic != kMagic && *magic != kMagicSwapped))
        return false;
    if (*magic == kMagicSwapped)
        stream.setByteOrder(Endian::eSwapped);
    const auto revision = reader.u32At(4);
    const auto count = reader.u32At(8);
    const auto sources = reader.u32At(12);
    const auto translations = reader.u32At(16);
    if (!revision || *revision != 0 || !count || !sources || !translations)
        return false;
    // Both tables must lie inside the file before a single entry is read: a hostile count
    // cannot make the loop run past it.
    const std::uint64_t tableSize = std::uint64_t{*count} * 8;
    if (!reader.inside(*sources, tableSize) || !reader.inside(*translations, tableSize))
        return false;

    for (std::uint64_t i = 0; i < *count; ++i) {
        // The length is read before the strings so that the empty-source entry is skipped without
        // reading its text.
        const auto sourceLength = reader.u32At(*sources + 8 * i);
        if (!sourceLength)
            return false;
        if (*sourceLength == 0)
            continue; // the header entry
        auto key = reader.textAt(*sources + 8 * i);
        auto value = reader.textAt(*translations + 8 * i);
        if (!key || !value)
            return false;
        // A repeated source text keeps the last translation read.
        m_texts[std::move(*key)] = std::move(*value);
    }
    return true;
}

CharSequence<char> GetTextLoader::getLoadedText(const char* key) const
{
    if (!key)
        return {};
    const auto it = m_texts.find(key);
    if (it == m_texts.end())
        return CharSequence<char>(key);
    return CharSequence<char>(it->second);
}

} // namespace Qor::GP
