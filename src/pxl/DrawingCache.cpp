#include "pxl/DrawingCache.h"

#include "pxl/ManagerContainer.h"
#include "pxl/Pane.h"
#include "pxl/StyleLookup.h"
#include "pxl/Widget.h"
#include "pxl/WidgetAlignment.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace Qor::PXL {

namespace {

qor::symbol sym(const char* text)
{
    return qor::symbol(std::string(text));
}

struct DrawingNames {
    qor::symbol font = sym("font");
    qor::symbol horizontalAlignment = sym("horizontal-alignment");
    qor::symbol verticalAlignment = sym("vertical-alignment");
    qor::symbol picture = sym("picture");
    qor::symbol animationIndex = sym("animation-index");
    qor::symbol dyeMaskPicture = sym("dye-mask-picture");
    qor::symbol dyeMaskAnimationIndex = sym("dye-mask-animation-index");
    qor::symbol pictureDisplacement = sym("picture-displacement");
    qor::symbol textDisplacement = sym("text-displacement");
    qor::symbol pictureIncludesMargin = sym("picture-includes-margin");
};

const DrawingNames& names()
{
    static const DrawingNames s_names;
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
    list.clear();
    for (const StyleRule* rule : rules) {
        const StyleValue& value = rule->second.value;
        if (const T* v = std::get_if<T>(&value))
            list.push_back({rule->first.getStateSelector(), *v});
        else if (isNo(value))
            list.push_back({rule->first.getStateSelector(), T{}});
    }
}

template <class Convert>
void refillAlignment(DrawingCache::List<std::int32_t>& list, const std::vector<const StyleRule*>& rules,
                     Convert convert)
{
    list.clear();
    for (const StyleRule* rule : rules)
        if (const auto* text = std::get_if<std::string>(&rule->second.value))
            list.push_back({rule->first.getStateSelector(), std::int32_t(convert(*text))});
}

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
        std::snprintf(text, sizeof text, "palette%d-color%lu", int(palette), index);
        it = s_names.emplace(key, sym(text)).first;
    }
    return it->second;
}

} // namespace

const std::array<qor::symbol, DrawingCache::eRoleCount> DrawingCache::s_ColorTags{
    sym("background-color"), sym("selection-background-color"), sym("foreground-color"),
    sym("selection-foreground-color"), sym("dye-color"), sym("background-border-color"),
    sym("foreground-border-color"),
};

const std::array<qor::symbol, DrawingCache::eRoleCount> DrawingCache::s_ColorPaletteTags{
    sym("background-color-palette"), sym("selection-background-color-palette"), sym("foreground-color-palette"),
    sym("selection-foreground-color-palette"), sym("dye-color-palette"), sym("background-border-color-palette"),
    sym("foreground-border-color-palette"),
};

DrawingCache::DrawingCache(const Widget& widget, ManagerContainer& container)
    : m_pWidget(&widget), m_pDefaultFont(container.getFont(ManagerContainer::getDefaultFontData()))
{
}

DrawingCache::DrawingCache(const Widget& widget) : m_pWidget(&widget) {}

void DrawingCache::rebuildCache()
{
    const StyleLookup& lookup = StyleLookup::get();
    const auto rules = [&](const qor::symbol& name) { return lookup.collectPropertyRules(*m_pWidget, name); };
    const DrawingNames& n = names();
    for (std::size_t role = 0; role < eRoleCount; ++role) {
        refill(m_colors[role], rules(s_ColorTags[role]));
        refill(m_palettes[role], rules(s_ColorPaletteTags[role]));
    }
    refill(m_fonts, rules(n.font));
    refillAlignment(m_horizontalAlignments, rules(n.horizontalAlignment), getHorizontalAlignment);
    refillAlignment(m_verticalAlignments, rules(n.verticalAlignment), getVerticalAlignment);
    refill(m_pictures, rules(n.picture));
    refill(m_animationIndices, rules(n.animationIndex));
    refill(m_dyeMasks, rules(n.dyeMaskPicture));
    refill(m_dyeMaskAnimationIndices, rules(n.dyeMaskAnimationIndex));
    refill(m_pictureDisplacements, rules(n.pictureDisplacement));
    refill(m_textDisplacements, rules(n.textDisplacement));
    refillBool(m_pictureIncludesMargin, rules(n.pictureIncludesMargin));
}

template <class T>
const T* DrawingCache::find(const List<T>& list) const
{
    const StyleLookup& lookup = StyleLookup::get();
    for (const Entry<T>& entry : list)
        if (lookup.doStatesApply(entry.states, *m_pWidget))
            return &entry.value;
    return nullptr;
}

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
    const std::size_t list = border ? (role == eBackground ? eBackgroundBorder : eForegroundBorder) : role;
    const std::uint32_t colour = findOr<std::uint32_t>(m_colors[list], 0);
    const std::int32_t palette = findOr<std::int32_t>(m_palettes[list], 0);
    if (palette == 0)
        return colour;
    const Pane* pane = m_pWidget->getPane();
    const Widget* root = pane ? pane->getRoot().get() : nullptr;
    if (!root)
        return colour;
    return root->getStyleProperty<unsigned>(paletteColorName(palette, colourIndex), colour);
}

} // namespace Qor::PXL
