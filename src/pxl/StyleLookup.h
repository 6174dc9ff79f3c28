#pragma once

#include "gp/symbol.h"
#include "pxl/Property.h"
#include "pxl/Selector.h"
#include "pxl/StateSelector.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Qor::PXL {

class DrawingCache;
class Widget;

/// A style value as widgets read it: the stored value of a declaration.
using StyleValue = PropertyValue;
/// One selector of a rule with one of its declarations.
using StyleRule = std::pair<Selector, Property>;

/// What widgets ask of the style sheets: the deciding value of a property, and the per-widget
/// caches the sheets keep (property rules, drawing cache). The style-sheet manager installs
/// its implementation; until one is installed every lookup finds nothing.
class StyleLookup {
public:
    virtual ~StyleLookup();

    /// The value of the first rule that applies to the widget in its current state, or null
    /// when none does. The value stays valid until the sheet's rules are replaced.
    [[nodiscard]] virtual const StyleValue* find(const Widget& widget, const qor::symbol& name) const;
    /// The same first rule's declaration, with its unit. By default `find`'s value without a
    /// unit, valid until the next call.
    [[nodiscard]] virtual const Property* findProperty(const Widget& widget, const qor::symbol& name) const;
    /// Every rule of the property whose selector matches the widget, attributes included and
    /// states not tested, in lookup order. Empty outside a pane.
    [[nodiscard]] virtual std::vector<const StyleRule*> collectPropertyRules(const Widget& widget,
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
    mutable Property m_found;
    // Shared, so that lookups deriving from this one need not see the cache type.
    std::unordered_map<const Widget*, std::shared_ptr<DrawingCache>> m_drawingCaches;
};

namespace Algorithm {
/// The installed lookup's `collectPropertyRules`.
[[nodiscard]] std::vector<const StyleRule*> collectPropertyRules(const Widget& widget, const qor::symbol& name);
} // namespace Algorithm

} // namespace Qor::PXL
