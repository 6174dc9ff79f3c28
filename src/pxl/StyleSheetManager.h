#pragma once

#include "pxl/StyleSheet.h"

#include <list>
#include <memory>
#include <string>
#include <utility>

namespace Qor::PXL {

class ManagerContainer;
class StyleSheetLookup;

/// Owns the style sheets of the widget library, beginning with the default sheet; one per
/// resource container, made and destroyed with it. While it lives, widgets read their style
/// through it.
class StyleSheetManager {
public:
    /// The look the library has before the application's sheet loads.
    static const char s_builtInStyleSheet[];

    /// Fills the default sheet from the built-in text.
    explicit StyleSheetManager(ManagerContainer& container);
    StyleSheetManager(const StyleSheetManager&) = delete;
    StyleSheetManager& operator=(const StyleSheetManager&) = delete;
    ~StyleSheetManager();

    /// The manager of the library's current container; null while the library is stopped.
    [[nodiscard]] static StyleSheetManager* get();

    /// Names the default sheet and loads it, unless it already has that name; why it could not
    /// be used, when it could not.
    std::optional<StyleSheet::tLoadFailure> loadDefault(const std::string& name);

    [[nodiscard]] StyleSheet& getDefaultSheet() { return m_sheets.front().second; }
    [[nodiscard]] const StyleSheet& getDefaultSheet() const { return m_sheets.front().second; }
    [[nodiscard]] const std::string& getDefaultSheetName() const { return m_sheets.front().first; }
    [[nodiscard]] std::list<std::pair<std::string, StyleSheet>>& getSheets() { return m_sheets; }
    [[nodiscard]] ManagerContainer& getContainer() const { return *m_pContainer; }
    /// The pane's sheet when it has one, else the default sheet; null outside a pane.
    [[nodiscard]] StyleSheet* getSheetFor(const Widget& widget);

private:
    ManagerContainer* m_pContainer = nullptr;
    std::list<std::pair<std::string, StyleSheet>> m_sheets;
    std::shared_ptr<StyleSheetLookup> m_pLookup;
    std::shared_ptr<StyleLookup> m_pPreviousLookup;
};

} // namespace Qor::PXL
