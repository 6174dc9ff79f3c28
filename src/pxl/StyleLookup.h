#pragma once

#include "gp/Point.h"
#include "gp/symbol.h"
#include "pxl/LazyPicture.h"
#include "pxl/StateSelector.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Qor::UIA {
class Font;
}

namespace Qor::PXL {

class DrawingCache;
class Widget;

/// A style value as widgets read it.
using StyleValue =
    std::variant<std::monostate, int, unsigned, bool, std::string, const UIA::Font*, LazyPicture, GP::Point>;

/// One rule of a property that can apply to a widget: the states it asks for and its value.
struct StyleRule {
    StateSelector states;
    StyleValue value;
};

/// What widgets ask of the style sheets: the deciding value of a property, and the per-widget
/// caches the sheets keep (property rules, drawing cache). The style-sheet manager installs
/// its implementation; until one is installed every lookup finds nothing.
class StyleLookup {
public:
    virtual ~StyleLookup();

    /// The value of the first rule that applies to the widget in its current state, or null
    /// when none does. The value stays valid until the sheet's rules are replaced.
    [[nodiscard]] virtual const StyleValue* find(const Widget& widget, const qor::symbol& name) const;
    /// The rules of the widget's sheet for the property whose selectors match the widget apart
    /// from its states, in lookup order; none outside a pane.
    [[nodiscard]] virtual std::vector<StyleRule> collectPropertyRules(const Widget& widget,
                                                                      const qor::symbol& name) const;
    /// Whether the widget's current states meet the selector's.
    [[nodiscard]] virtual bool doStatesApply(const StateSelector& states, const Widget& widget) const;
    /// The widget's drawing cache, made (and built) when missing.
    [[nodiscard]] virtual DrawingCache& getDrawingCache(const Widget& widget);
    /// Creates the widget's drawing cache when missing and rebuilds it from the style.
    virtual void rebuildDrawingCache(Widget& widget);
    virtual void eraseDrawingCache(const Widget& widget);
    /// Drops the widget's cached rule lists: `fromEverySheet`, or only those of its pane's sheet.
    virtual void removeFromRuleCaches(const Widget& widget, bool fromEverySheet);

    /// The installed lookup; a do-nothing one when none is.
    [[nodiscard]] static StyleLookup& get();
    /// Installs a lookup (null restores the do-nothing one); returns the previous one.
    static std::shared_ptr<StyleLookup> install(std::shared_ptr<StyleLookup> lookup);

private:
    // Shared, so that lookups deriving from this one need not see the cache type.
    std::unordered_map<const Widget*, std::shared_ptr<DrawingCache>> m_drawingCaches;
};

} // namespace Qor::PXL
