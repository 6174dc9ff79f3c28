#pragma once

// The sizes the style sheet gives the widgets that show our pictures, in logical pixels. The
// sheet repeats them as @define constants; the bundle test checks that both agree.

namespace Qor::Skin::Metrics {

inline constexpr int windowWidth = 627;
inline constexpr int windowHeight = 335;

inline constexpr int titleHeight = 48;
inline constexpr int titleLogoZone = 60; ///< the title bar's fixed left part, holding the mark
inline constexpr int titleFixedRight = 8;
inline constexpr int aboutButtonWidth = 72;
inline constexpr int aboutButtonHeight = 26;

inline constexpr int deviceImageWidth = 327;
inline constexpr int deviceImageHeight = 140;

inline constexpr int iconSize = 36;
inline constexpr int wheelFrames = 12;

inline constexpr int buttonHeight = 32;
inline constexpr int badgeHeight = 26;

inline constexpr int aboutBoxWidth = 450;
inline constexpr int aboutBoxHeight = 274;
inline constexpr int aboutHeaderHeight = 64;

/// The nine-patch pictures: their size and fixed edge.
inline constexpr int cardPatch = 24;
inline constexpr int cardFixed = 10;
inline constexpr int buttonPatchWidth = 24;
inline constexpr int buttonFixed = 8;
inline constexpr int aboutCardPatch = 32;
inline constexpr int aboutCardFixed = 12;
inline constexpr int badgePatchWidth = 30;
inline constexpr int badgeFixed = 13;

} // namespace Qor::Skin::Metrics
