#pragma once

#include "gp/CharSequence.h"
#include "gp/Stream.h"

#include <map>
#include <string>

namespace Qor::GP {

/// The translations of one GNU gettext MO catalog.
class GetTextLoader {
public:
    /// The chosen language, NUL-terminated: one of ENG, FRA, DEU, ITA, SPA, JPN; empty before
    /// initLocale; the single byte 0x01 when none could be chosen (no catalog is loaded).
    static char s_Locale[16];

    /// Chooses the language from `code` (null or empty: the bundle's preferred localisation).
    static void initLocale(const char* code);

    /// Loads the domain's catalog of a language from the current bundle; nothing without one.
    void loadLocaleDomain(const char* domain, const char* localeCode);
    /// Reads one MO catalog, in either byte order. Every count, offset and length is checked
    /// against the stream's size; a bad entry ends the reading and keeps what came before it.
    /// False when the stream holds no catalog or it is damaged.
    bool loadDomain(Stream& stream);

    /// The translation of the NUL-terminated key, or the key itself.
    [[nodiscard]] CharSequence<char> getLoadedText(const char* key) const;

    [[nodiscard]] const std::map<std::string, std::string>& entries() const { return m_texts; }

private:
    std::map<std::string, std::string> m_texts;
};

namespace DETAIL {

/// One of the six language identifiers for a language code, by its first two letters.
[[nodiscard]] const char* getLocaleIdentifier(const char* code);

} // namespace DETAIL

} // namespace Qor::GP
