/*
 * Forwards each style query to the sheet the manager picks for the widget. A widget outside a pane
 * gets null or an empty list, and so do widgets whose sheet has no matching rule.
 */
#include "pxl/StyleSheetLookup.h"

#include "pxl/Pane.h"
#include "pxl/StyleSheetManager.h"
#include "pxl/Widget.h"

namespace Qor::PXL {

const StyleValue* StyleSheetLookup::find(const Widget& widget, const qor::symbol& name) const
{
    const Property* property = findProperty(widget, name);
    return property ? &property->value : nullptr;
}

const Property* StyleSheetLookup::findProperty(const Widget& widget, const qor::symbol& name) const
{
    const StyleSheet* sheet = m_manager.getSheetFor(widget);
    const StyleRule* rule = sheet ? sheet->findRule(widget, name) : nullptr;
    // The rule's second member is the property it sets, so the pointer stays valid as long as the
    // sheet's rules do.
    return rule ? &rule->second : nullptr;
}

std::vector<const StyleRule*> StyleSheetLookup::collectPropertyRules(const Widget& widget,
                                                                     const qor::symbol& name) const
{
    const StyleSheet* sheet = m_manager.getSheetFor(widget);
    return sheet ? sheet->collectPropertyRules(widget, name) : std::vector<const StyleRule*>();
}

// Without a pane, or when every sheet is asked for, the pane's own sheet and then every sheet the
// manager owns, the default one included, forget the widget.
void StyleSheetLookup::removeFromRuleCaches(const Widget& widget, bool fromEverySheet)
{
    Pane* pane = widget.getPane();
    if (pane && !fromEverySheet) {
        m_manager.getSheetFor(widget)->removeFromCache(widget);
        return;
    }
    if (pane && pane->getStyleSheet())
        pane->getStyleSheet()->removeFromCache(widget);
    for (auto& entry : m_manager.getSheets())
        entry.second.removeFromCache(widget);
}

} // namespace Qor::PXL
