#pragma once

#include "uia/resources/FallbackFontFinder.h"

#include <memory>

struct _FcConfig;

namespace Qor::UIA::DETAIL {

/// Finds fallback fonts through fontconfig, with the user's configuration (FONTCONFIG_FILE, else
/// the system's). The configuration and the font list are loaded on the first search, so text
/// that needs no fallback never reaches fontconfig.
class FontconfigFinder final : public FallbackFontFinder {
public:
    FontconfigFinder();
    ~FontconfigFinder() override;
    FontconfigFinder(const FontconfigFinder&) = delete;
    FontconfigFinder& operator=(const FontconfigFinder&) = delete;

    [[nodiscard]] std::optional<FontFile> find(const FallbackRequest& request, char32_t c) override;

private:
    struct ConfigRelease {
        void operator()(_FcConfig* config) const;
    };

    /// The loaded configuration, or null when fontconfig could not load one.
    _FcConfig* config();

    std::unique_ptr<_FcConfig, ConfigRelease> m_config;
    bool m_bLoaded = false;
};

} // namespace Qor::UIA::DETAIL
