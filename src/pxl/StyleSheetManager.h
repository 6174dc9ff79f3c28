#pragma once

namespace Qor::PXL {

class ManagerContainer;

/// Owns the style sheets of the widget library, beginning with the default sheet; one per
/// resource container, made and destroyed with it.
class StyleSheetManager {
public:
    explicit StyleSheetManager(ManagerContainer& container) : m_pContainer(&container) {}
    StyleSheetManager(const StyleSheetManager&) = delete;
    StyleSheetManager& operator=(const StyleSheetManager&) = delete;

    /// The manager of the library's current container; null while the library is stopped.
    [[nodiscard]] static StyleSheetManager* get();

    [[nodiscard]] ManagerContainer& getContainer() const { return *m_pContainer; }

private:
    ManagerContainer* m_pContainer = nullptr;
};

} // namespace Qor::PXL
