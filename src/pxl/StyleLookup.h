#pragma once

#include "gp/symbol.h"
#include "pxl/LazyPicture.h"

#include <memory>
#include <string>
#include <variant>

namespace Qor::UIA {
class Font;
}

namespace Qor::PXL {

class Widget;

/// A style value as widgets read it.
using StyleValue = std::variant<std::monostate, int, unsigned, bool, std::string, const UIA::Font*, LazyPicture>;

/// What widgets ask of the style sheets: the deciding value of a property, and the per-widget
/// caches the sheets keep (property rules, drawing cache). The style-sheet manager installs
/// its implementation; until one is installed every lookup finds nothing.
class StyleLookup {
public:
    virtual ~StyleLookup();

    /// The value of the first rule that applies to the widget in its current state, or null
    /// when none does. The value stays valid until the sheet's rules are replaced.
    [[nodiscard]] virtual const StyleValue* find(const Widget& widget, const qor::symbol& name) const;
    /// Creates the widget's drawing cache when missing and rebuilds it from the style.
    virtual void rebuildDrawingCache(Widget& widget);
    virtual void eraseDrawingCache(const Widget& widget);
    /// Drops the widget's cached rule lists: `fromEverySheet`, or only those of its pane's sheet.
    virtual void removeFromRuleCaches(const Widget& widget, bool fromEverySheet);

    /// The installed lookup; a do-nothing one when none is.
    [[nodiscard]] static StyleLookup& get();
    /// Installs a lookup (null restores the do-nothing one); returns the previous one.
    static std::shared_ptr<StyleLookup> install(std::shared_ptr<StyleLookup> lookup);
};

} // namespace Qor::PXL
