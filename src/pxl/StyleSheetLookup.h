#pragma once

#include "pxl/StyleLookup.h"

namespace Qor::PXL {

class StyleSheetManager;

/// Widgets' style lookups answered from the manager's sheets: the pane's sheet when it has
/// one, else the default sheet. Drawing caches are not kept here.
class StyleSheetLookup : public StyleLookup {
public:
    explicit StyleSheetLookup(StyleSheetManager& manager) : m_manager(manager) {}

    [[nodiscard]] const StyleValue* find(const Widget& widget, const qor::symbol& name) const override;
    [[nodiscard]] const Property* findProperty(const Widget& widget, const qor::symbol& name) const override;
    [[nodiscard]] std::vector<const StyleRule*> collectPropertyRules(const Widget& widget,
                                                                     const qor::symbol& name) const override;
    void removeFromRuleCaches(const Widget& widget, bool fromEverySheet) override;

private:
    StyleSheetManager& m_manager;
};

} // namespace Qor::PXL
