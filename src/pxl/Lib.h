#pragma once

#include <memory>

namespace Qor::PXL {

class ManagerContainer;

/// Starts and stops the widget library and owns its one resource container.
class Lib {
public:
    /// Starts the region allocator and makes the container current. A second start is a fatal
    /// assertion that leaves the running container as it is. False, with every step undone,
    /// when a step fails.
    static bool init();
    /// Drops the container with its caches and sheets, and stops the region allocator.
    static void deInit();
    /// Takes effect at the container's first resource request, which fixes where it looks.
    static void setSearchSkinDirectory(bool on) { s_bSearchSkinDirectory = on; }

    [[nodiscard]] static bool isInitialized() { return s_bInitialized; }
    [[nodiscard]] static bool getSearchSkinDirectory() { return s_bSearchSkinDirectory; }
    /// The current container; null before init and after deInit.
    [[nodiscard]] static ManagerContainer* getContainer() { return s_pContainer.get(); }

    /// Never changed here: the canvas applies the first to its back buffer, the default font
    /// the second.
    static bool s_bUseLegacyAlphaCompositing;
    static bool s_bUseFontHinting;

private:
    static std::unique_ptr<ManagerContainer> s_pContainer;
    static bool s_bInitialized;
    static bool s_bSearchSkinDirectory;
};

} // namespace Qor::PXL
