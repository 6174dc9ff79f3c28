/*
 * Reduces a widget's style to per-property lists of state conditions and values, so painting only
 * tests state flags. rebuildCache asks the style lookup for every rule of each property that can
 * apply to the widget and keeps the rules' state selectors with values of the right kind. find
 * then returns the first entry whose states the widget is in. getColor resolves a role's colour,
 * switching to the border lists on request and to the root widget's palette entries when a palette
 * is set.
 */
#include "pxl/DrawingCache.h"

#include "pxl/ManagerContainer.h"
#include "pxl/Pane.h"
#include "pxl/StyleLookup.h"
#include "pxl/StyleProperties.h"
#include "pxl/Widget.h"
#include "pxl/WidgetAlignment.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace Qor::PXL {

namespace {

/// The colour property of each role, and its "-palette" twin, in role order.
struct RoleNames {
    qor::symbol color;
    qor::symbol palette;
};

// Indexed by eRole, so its order must match the enum.
const std::array<RoleNames, DrawingCache::eRoleCount>& roleNames()
{
    namespace p = properties;
    static const std::array<RoleNames, DrawingCache::eRoleCount> s_names{{
        {p::backgroundColor, p::backgroundColorPalette},
        {p::selectionBackgroundColor, p::selectionBackgroundColorPalette},
        {p::foregroundColor, p::foregroundColorPalette},
        {p::selectionForegroundColor, p::selectionForegroundColorPalette},
        {p::dyeColor, p::dyeColorPalette},
        {p::backgroundBorderColor, p::backgroundBorderColorPalette},
        {p::foregroundBorderColor, p::foregroundBorderColorPalette},
    }};
    return s_names;
}

bool isNo(const StyleValue& v)
{
    const auto* text = std::get_if<std::string>(&v);
    return text && *text == "no";
}

/// Values of the list's kind, and "no" as the kind's no-value; nothing else makes an entry.
template <class T>
void refill(DrawingCache::List<T>& list, const std::vector<const StyleRule*>& rules)
{
    // Values of another kind are skipped. A "no" entry stores T{}, for example colour 0, and still
    // stops find at its position, shadowing later rules.
    list.clear();
    for (const StyleRule* rule : rules) {
        const StyleValue& value = rule->second.value;
        if (const T* v = std::get_if<T>(&value))
            list.push_back({rule->first.getStateSelector(), *v});
        else if (isNo(value))
            list.push_back({rule->first.getStateSelector(), T{}});
    }
}

// Only text values make entries, each passed through the given converter; any other kind is
// dropped.
template <class Convert>
void refillAlignment(DrawingCache::List<std::int32_t>& list, const std::vector<const StyleRule*>& rules,
                     Convert convert)
{
    list.clear();
    for (const StyleRule* rule : rules)
        if (const auto* text = std::get_if<std::string>(&rule->second.value))
            list.push_back({rule->first.getStateSelector(), std::int32_t(convert(*text))});
}

// No "no" case: only real booleans make entries.
void refillBool(DrawingCache::List<bool>& list, const std::vector<const StyleRule*>& rules)
{
    list.clear();
    for (const StyleRule* rule : rules)
        if (const bool* v = std::get_if<bool>(&rule->second.value))
            list.push_back({rule->first.getStateSelector(), *v});
}

/// Interned once per (palette, index) for the process.
const qor::symbol& paletteColorName(std::int32_t palette, unsigned long index)
{
    static std::map<std::pair<std::int32_t, unsigned long>, qor::symbol> s_names;
    const auto key = std::make_pair(palette, index);
    auto it = s_names.find(key);
    if (it == s_names.end()) {
        char text[64];
        // Palette 2, index 5 gives "palette2-color5"; 64 bytes hold any int and unsigned long.
        std::snprintf(text, sizeof text, "palette%d-color%lu", int(palette), index);
        it = s_names.emplace(key, qor::symbol(std::string(text))).first;
    }
    return it->second;
}

} // namespace

DrawingCache::DrawingCache(const Widget& widget, ManagerContainer& container)
    : m_pWidget(&widget), m_pDefaultFont(container.getFont(ManagerContainer::getDefaultFontData()))
{
}

DrawingCache::DrawingCache(const Widget& widget) : m_pWidget(&widget) {}

void DrawingCache::rebuildCache()
{
    const StyleLookup& lookup = StyleLookup::get();
    const auto rules = [&](const qor::symbol& name) { return lookup.collectPropertyRules(*m_pWidget, name); };
    namespace p = properties;
    // Each role fills both its colour list and its palette list.
    for (std::size_t role = 0; role < eRoleCount; ++role) {
        refill(m_colors[role], rules(roleNames()[role].color));
        refill(m_palettes[role], rules(roleNames()[role].palette));
    }
    refill(m_fonts, rules(p::font));
    refillAlignment(m_horizontalAlignments, rules(p::horizontalAlignment), getHorizontalAlignment);
    refillAlignment(m_verticalAlignments, rules(p::verticalAlignment), getVerticalAlignment);
    refill(m_pictures, rules(p::picture));
    refill(m_animationIndices, rules(p::animationIndex));
    refill(m_dyeMasks, rules(p::dyeMaskPicture));
    refill(m_dyeMaskAnimationIndices, rules(p::dyeMaskAnimationIndex));
    refill(m_pictureDisplacements, rules(p::pictureDisplacement));
    refill(m_textDisplacements, rules(p::textDisplacement));
    refillBool(m_pictureIncludesMargin, rules(p::pictureIncludesMargin));
}

// Entries are tested in list order, so the order from collectPropertyRules decides which rule
// wins.
template <class T>
const T* DrawingCache::find(const List<T>& list) const
{
    const StyleLookup& lookup = StyleLookup::get();
    for (const Entry<T>& entry : list)
        if (lookup.doStatesApply(entry.states, *m_pWidget))
            return &entry.value;
    return nullptr;
}

// The template body lives in this file, so find and findOr work only for these value types.
template const std::uint32_t* DrawingCache::find(const List<std::uint32_t>&) const;
template const std::int32_t* DrawingCache::find(const List<std::int32_t>&) const;
template const UIA::Font* const* DrawingCache::find(const List<const UIA::Font*>&) const;
template const LazyPicture* DrawingCache::find(const List<LazyPicture>&) const;
template const GP::Point* DrawingCache::find(const List<GP::Point>&) const;
template const bool* DrawingCache::find(const List<bool>&) const;

std::uint32_t DrawingCache::getColor(eRole role, bool border, unsigned long colourIndex) const
{
    if (role >= eRoleCount)
        return 0;
    // With border, the background role reads the background border lists and every other role the
    // foreground border lists; for example, eDye becomes eForegroundBorder.
    const std::size_t list = border ? (role == eBackground ? eBackgroundBorder : eForegroundBorder) : role;
    const std::uint32_t colour = findOr<std::uint32_t>(m_colors[list], 0);
    const std::int32_t palette = findOr<std::int32_t>(m_palettes[list], 0);
    // Palette 0 means no palette, so the plain colour stands.
    if (palette == 0)
        return colour;
    const Pane* pane = m_pWidget->getPane();
    const Widget* root = pane ? pane->getRoot().get() : nullptr;
    // A widget with no pane or no root falls back to the plain colour.
    if (!root)
        return colour;
    // Palette 3 with index 1 reads the root's "palette3-color1" property, using the plain colour
    // if that property is absent.
    return root->getStyleProperty<unsigned>(paletteColorName(palette, colourIndex), colour);
}

} // namespace Qor::PXL
