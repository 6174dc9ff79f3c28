/*
 * Lets GP::StringCropper do the cropping, with two font callbacks: one for a string's width, one
 * for the character position at or before pixel x.
 */
#include "uia/resources/StringCropper.h"

#include "uia/resources/Font.h"

namespace Qor::UIA {

std::string StringCropper::cropString(const GP::CharSequence<char>& text, const Font& font, int width) const
{
    return cropper.cropString(
        text, width, [&font](const char* s) { return font.getStringWidth(s, -1); },
        [&font](const char* s, int x) { return font.getCharPos(s, x, Font::eFloor); });
}

} // namespace Qor::UIA
