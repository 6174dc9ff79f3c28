/*
 * Runs the string cropper with a 12-point font. Text that already fits must come back unchanged in
 * each of modes 0 to 9, and only the first line of multi-line text is measured. Text too wide must
 * come back shorter and no wider than the limit in each of the four main modes.
 */
#include "uia/resources/StringCropper.h"

#include "uia/resources/FontTestSupport.h"

#include <gtest/gtest.h>

namespace Qor::UIA {
namespace {

using namespace Testing;

TEST(UiaStringCropper, FittingTextComesBackInEveryMode)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 12);
    StringCropper cropper;
    // The three UTF-8 bytes of U+2026, the horizontal ellipsis, mark where text was cut.
    cropper.cropper.insertText = "\xE2\x80\xA6";
    const std::string text = "/home/user/Firmware Vessa 49.bin";
    // The limit is exactly the text's own width, so a text that fits with no room to spare must
    // stay whole.
    const int width = font->getStringWidth(text.c_str(), -1);
    for (int mode = 0; mode <= 9; ++mode) {
        cropper.cropper.cropMode = mode;
        EXPECT_EQ(cropper.cropString(text, *font, width), text) << "mode " << mode;
    }
    // Only the first line is measured.
    cropper.cropper.cropMode = GP::StringCropper::eCropAppend;
    const std::string twoLines = "ab\nand a much longer second line";
    // The width allows only "ab", yet the long second line does not make the string be cropped.
    EXPECT_EQ(cropper.cropString(twoLines, *font, font->getStringWidth("ab", -1)), twoLines);
}

TEST(UiaStringCropper, CroppedTextFitsTheWidth)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 12);
    StringCropper cropper;
    cropper.cropper.insertText = "\xE2\x80\xA6";
    const std::string text = "The keyboard is being updated, please wait";
    for (int mode : {GP::StringCropper::eCropAppend, GP::StringCropper::eCropPrepend, GP::StringCropper::eCropMiddle,
                     GP::StringCropper::eCropMiddle2})
        for (int width : {40, 80, 150}) {
            cropper.cropper.cropMode = mode;
            const std::string cropped = cropper.cropString(text, *font, width);
            // A cropped string must be shorter in bytes and, with its ellipsis counted, no wider
            // than the limit.
            EXPECT_LT(cropped.size(), text.size()) << "mode " << mode << " width " << width;
            EXPECT_LE(font->getStringWidth(cropped.c_str(), -1), width) << "mode " << mode << " width " << width;
        }
}

} // namespace
} // namespace Qor::UIA
