/*
 * Builds bundles over folders, answers their lookups, and picks localisations by the user's
 * language settings. Bundle::create canonicalises the folder and reads Contents/Info.plist once,
 * through readInfo, into the string map that valueForInfoDictionaryKey searches. localizations and
 * resourcePath look at the resources folder again on every call. preferredLanguages turns the
 * LANGUAGE entries and the locale identifier into bare tags, and preferredLocalizationsFromArray
 * walks those tags in order, so a localisation matched by an earlier tag ranks higher.
 */
#include "platform/cf/Bundle.h"

#include "platform/cf/InfoPlist.h"
#include "platform/cf/Locale.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace platform::cf {

namespace {

struct Language {
    const char* code;
    const char* name;
};
// Each two-letter code maps to the three-letter localisation name that localizationNameForLanguage
// returns and matches accepts; a code not listed here gets no name.
constexpr Language kLanguages[] = {
    {"en", "ENG"}, {"fr", "FRA"}, {"de", "DEU"}, {"it", "ITA"}, {"es", "SPA"}, {"ja", "JPN"},
};

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first, so std::equal never reads past the end of b. Each char is cast to
    // unsigned char before tolower, which is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// "fr_CA.UTF-8@euro" -> "fr_CA"
std::string withoutCodeset(std::string tag)
{
    // find_first_of gives npos when neither separator occurs, and substr(0, npos) keeps the whole
    // tag. Hyphens become underscores so "fr-CA" and "fr_CA" compare alike in matches.
    tag = tag.substr(0, tag.find_first_of(".@"));
    std::replace(tag.begin(), tag.end(), '-', '_');
    return tag;
}

// Three tries in order. For the tag "fr_CA": a localisation "fr_CA" matches outright, "fr" matches
// the language part, and "FRA" matches the name of "fr". A tag without '_' uses all of itself as
// the language.
bool matches(const std::string& localization, const std::string& tag)
{
    if (equalsNoCase(localization, tag))
        return true;
    const std::string language = tag.substr(0, tag.find('_'));
    if (equalsNoCase(localization, language))
        return true;
    const char* name = localizationNameForLanguage(language);
    return name && equalsNoCase(localization, name);
}

/// One path component that stays where it is put.
bool isPlainName(std::string_view name)
{
    // Rejecting ".", "..", '/' and NUL means joining the name adds exactly one component below the
    // folder it is joined to.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::map<std::string, std::string> readInfo(const boost::filesystem::path& file)
{
    boost::system::error_code ec;
    // A missing, non-regular or oversized file gives an empty dictionary without being read. The
    // error_code overloads report failures instead of throwing, and the short-circuit skips
    // file_size when the first test fails.
    if (!boost::filesystem::is_regular_file(file, ec) || boost::filesystem::file_size(file, ec) > kMaxInfoPlistSize)
        return {};
    std::ifstream in(file.string(), std::ios::binary);
    const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A parse failure also gives an empty map, so callers see a malformed plist and an absent one
    // alike.
    return parseInfoPlist(xml).value_or(std::map<std::string, std::string>{});
}

} // namespace

Bundle* Bundle::create(const boost::filesystem::path& folder)
{
    boost::system::error_code ec;
    // canonical resolves relative parts and symlinks and fails for a missing path, so m_path is
    // absolute and names an existing directory when the bundle is made.
    const boost::filesystem::path absolute = boost::filesystem::canonical(folder, ec);
    if (ec || !boost::filesystem::is_directory(absolute, ec))
        return nullptr;
    // The new bundle's count starts at 1; that reference belongs to the caller, who drops it with
    // release.
    auto* bundle = new Bundle();
    bundle->m_path = absolute;
    bundle->m_info = readInfo(absolute / "Contents" / "Info.plist");
    return bundle;
}

void Bundle::release()
{
    // fetch_sub returns the count before the decrement, so only the call that takes it from 1 to 0
    // deletes. acq_rel makes the other holders' earlier writes visible before the delete.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

std::optional<std::string> Bundle::valueForInfoDictionaryKey(const std::string& key) const
{
    const auto it = m_info.find(key);
    if (it == m_info.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> Bundle::localizations() const
{
    std::vector<std::string> names;
    boost::system::error_code ec;
    // An unopenable folder or an iteration error ends the loop with the names found so far,
    // possibly none. is_directory shares ec, so its failure also ends the loop.
    for (boost::filesystem::directory_iterator it(resourcesPath(), ec), end; !ec && it != end; it.increment(ec)) {
        const boost::filesystem::path& entry = it->path();
        if (entry.extension() == ".lproj" && boost::filesystem::is_directory(entry, ec))
            names.push_back(entry.stem().string());
    }
    // Sorting makes the result independent of the order the directory is read in.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<boost::filesystem::path> Bundle::resourcePath(std::string_view name, std::string_view type,
                                                            std::string_view subfolder) const
{
    // Each non-empty part must be one plain name; an empty type or subfolder is left out of the
    // path. Example: name "Icon", type "png", subfolder "img" gives Resources/img/Icon.png, while
    // name "../x" finds nothing.
    if (!isPlainName(name) || (!type.empty() && !isPlainName(type)) || (!subfolder.empty() && !isPlainName(subfolder)))
        return std::nullopt;
    boost::filesystem::path file = resourcesPath();
    if (!subfolder.empty())
        file /= std::string(subfolder);
    file /= type.empty() ? std::string(name) : std::string(name) + "." + std::string(type);
    boost::system::error_code ec;
    // Only an existing regular file counts; a directory or a missing file gives nullopt.
    if (!boost::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

const char* localizationNameForLanguage(std::string_view code)
{
    for (const auto& l : kLanguages) {
        if (equalsNoCase(code, l.code))
            return l.name;
    }
    return nullptr;
}

std::vector<std::string> preferredLanguages()
{
    std::vector<std::string> tags;
    // add strips the codeset and modifier, turns '-' into '_', and drops empty, "C" and "POSIX"
    // tags; duplicate tags are kept.
    auto add = [&tags](std::string tag) {
        tag = withoutCodeset(std::move(tag));
        if (!tag.empty() && tag != "C" && tag != "POSIX")
            tags.push_back(std::move(tag));
    };
    for (std::string& entry : languageVariableEntries())
        add(std::move(entry));
    // The locale identifier is added after every LANGUAGE entry, so LANGUAGE ranks above it.
    add(currentLocaleIdentifier());
    return tags;
}

std::vector<std::string> preferredLocalizationsFromArray(const std::vector<std::string>& localizations)
{
    std::vector<std::string> chosen;
    // The outer loop over tags puts the first tag's matches first, and the find keeps each
    // localisation only once. Example: tags fr_CA, en against ENG, FRA, fr give FRA, fr, ENG.
    for (const std::string& tag : preferredLanguages()) {
        for (const std::string& localization : localizations) {
            if (matches(localization, tag) &&
                std::find(chosen.begin(), chosen.end(), localization) == chosen.end())
                chosen.push_back(localization);
        }
    }
    // The fallback uses an exact, case-sensitive "ENG", otherwise the first offered entry. An
    // empty input gives an empty result.
    if (chosen.empty() && !localizations.empty()) {
        const auto eng = std::find(localizations.begin(), localizations.end(), "ENG");
        chosen.push_back(eng != localizations.end() ? *eng : localizations.front());
    }
    return chosen;
}

} // namespace platform::cf
