#pragma once

#include "gp/CharSequence.h"
#include "gp/StringCropper.h"

#include <string>

namespace Qor::UIA {

class Font;

/// Shortens text to a pixel width measured with a font. Its owners set the crop mode and the
/// inserted text on `cropper`.
class StringCropper {
public:
    StringCropper() = default;

    /// The caller sets the font's backing scale first.
    [[nodiscard]] std::string cropString(const GP::CharSequence<char>& text, const Font& font, int width) const;

    GP::StringCropper cropper;
};

} // namespace Qor::UIA
