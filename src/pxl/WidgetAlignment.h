#pragma once

#include <cstdint>
#include <string_view>

namespace Qor::PXL {

/// Stacking and text alignments; the numbers are the font alignment bits.
enum eWidgetAlignment : std::uint32_t {
    eAlignCenter = 0,
    eAlignRight = 1,
    eAlignBottom = 0x10,
    eAlignTop = 0x100,
    eAlignLeft = 0x1000,
};

/// "left", "right", "center"; any other text is left.
[[nodiscard]] eWidgetAlignment getHorizontalAlignment(std::string_view text);
/// "top", "bottom", "center"; any other text is centred (no vertical bit), so that it adds no
/// horizontal bit to the alignment it is combined with.
[[nodiscard]] eWidgetAlignment getVerticalAlignment(std::string_view text);

} // namespace Qor::PXL
