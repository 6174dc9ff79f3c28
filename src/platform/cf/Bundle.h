#pragma once

#include "platform/cf/ResourceMap.h"

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::cf {

/// A bundle: a folder laid out as X.app/Contents/{MacOS/, Resources/, Info.plist}.
class Bundle {
public:
    /// A bundle over an existing folder, or null; the caller owns one reference. An unreadable
    /// or malformed Info.plist gives an empty information dictionary.
    static Bundle* create(const boost::filesystem::path& folder);

    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    void retain() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    /// Frees the bundle with its last reference.
    void release();

    /// The bundle folder, absolute.
    [[nodiscard]] const boost::filesystem::path& bundlePath() const { return m_path; }
    [[nodiscard]] boost::filesystem::path resourcesPath() const { return m_path / "Contents" / "Resources"; }
    /// A string value of Info.plist.
    [[nodiscard]] std::optional<std::string> valueForInfoDictionaryKey(const std::string& key) const;
    [[nodiscard]] std::optional<std::string> identifier() const { return valueForInfoDictionaryKey("CFBundleIdentifier"); }

    /// The names of the Resources/<name>.lproj folders, sorted.
    [[nodiscard]] std::vector<std::string> localizations() const;
    /// Resources/<subfolder>/<name>.<type> when that file exists (no subfolder when empty).
    /// Names that would leave the resources folder find nothing.
    [[nodiscard]] std::optional<boost::filesystem::path> resourcePath(std::string_view name, std::string_view type,
                                                                      std::string_view subfolder) const;

    /// The bundle's classic resources; empty for every bundle on Linux.
    [[nodiscard]] ResourceMap& resourceMap() { return m_resourceMap; }

private:
    Bundle() = default;
    ~Bundle() = default;

    std::atomic<int> m_refs{1};
    boost::filesystem::path m_path;
    std::map<std::string, std::string> m_info;
    ResourceMap m_resourceMap;
};

using BundleRef = Bundle*;

/// Releasing null does nothing.
inline void CFRelease(BundleRef bundle)
{
    if (bundle)
        bundle->release();
}

/// The localisation name ("FRA") of a two-letter language code ("fr", any case); null when
/// no localisation is named for it.
[[nodiscard]] const char* localizationNameForLanguage(std::string_view code);

/// The user's languages, most preferred first: the entries of LANGUAGE, then the first set of
/// LC_ALL, LC_MESSAGES and LANG ("C" and "POSIX" name none).
[[nodiscard]] std::vector<std::string> preferredLanguages();

/// The localisations the user prefers among `localizations`, best first. A localisation
/// matches a language by its own name, the language's two-letter code or its three-letter
/// name (fr, fr_CA and FRA all match FRA). Without a match: ENG when offered, else the first.
[[nodiscard]] std::vector<std::string> preferredLocalizationsFromArray(const std::vector<std::string>& localizations);

} // namespace platform::cf
