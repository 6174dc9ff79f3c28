/*
 * Asks fontconfig for an installed font file that holds a given character, shaped by the requested
 * family, pixel size, weight and slant. The configuration is loaded once, lazily, through
 * config(). Each search builds a pattern, lets fontconfig fill in defaults, picks the best match
 * and keeps it only if it contains the character. Raw fontconfig objects sit in unique_ptr
 * deleters, so every early return releases them.
 */
#include "uia/resources/FontconfigFinder.h"

#include <fontconfig/fontconfig.h>

namespace Qor::UIA::DETAIL {

namespace {

struct PatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternRelease>;

struct CharSetRelease {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using CharSet = std::unique_ptr<FcCharSet, CharSetRelease>;

/// The pattern fontconfig matches against: the request, and a character set of c alone.
Pattern patternFor(FcConfig* config, const FallbackRequest& request, char32_t c)
{
    // If creating either object fails, or adding c fails, the pattern comes back null, and find
    // treats that as no font.
    Pattern pattern(FcPatternCreate());
    const CharSet wanted(FcCharSetCreate());
    if (!pattern || !wanted || !FcCharSetAddChar(wanted.get(), FcChar32(c)))
        return nullptr;
    if (!request.family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(request.family.c_str()));
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, double(request.pixelSize));
    if (request.bold)
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    if (request.italic)
        FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ITALIC);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    // Substitution runs after every request field is added, so configuration rules and then
    // defaults see the family, size and style.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

} // namespace

void FontconfigFinder::ConfigRelease::operator()(FcConfig* config) const
{
    FcConfigDestroy(config);
}

FontconfigFinder::FontconfigFinder() = default;

FontconfigFinder::~FontconfigFinder() = default;

FcConfig* FontconfigFinder::config()
{
    if (!m_bLoaded) {
        // The flag is set before loading, so a failed load leaves the pointer null and is not
        // retried on later searches.
        m_bLoaded = true;
        m_config.reset(FcInitLoadConfigAndFonts());
    }
    return m_config.get();
}

std::optional<FontFile> FontconfigFinder::find(const FallbackRequest& request, char32_t c)
{
    FcConfig* fc = config();
    if (!fc)
        return std::nullopt;
    const Pattern pattern = patternFor(fc, request, c);
    if (!pattern)
        return std::nullopt;
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(fc, pattern.get(), &result));
    if (!match)
        return std::nullopt;
    // The character set ranks above the family, so the best match has c whenever an installed
    // font has it; when none has, fontconfig still answers with its nearest font.
    FcCharSet* has = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // The nearest font that fontconfig returns without c counts as no font.
    if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch ||
        !FcCharSetHasChar(has, FcChar32(c)) ||
        FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    // A match with no index is read as the file's first face.
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    return FontFile{reinterpret_cast<const char*>(file), index};
}

} // namespace Qor::UIA::DETAIL
