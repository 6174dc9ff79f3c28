/*
 * Renders text into a canvas's picture with fonts from one folder; font loads each file once per
 * pixel size into m_fonts, and both draw and width go through it.
 */
#include "TextPainter.h"

#include "ShapeCanvas.h"

#include "gp/FileStream.h"
#include "uia/resources/Font.h"
#include "uia/resources/Picture.h"

#include <cmath>

namespace Qor::Skin {

TextPainter::TextPainter(boost::filesystem::path fontFolder) : m_folder(std::move(fontFolder)) {}

TextPainter::~TextPainter() = default;

const UIA::Font* TextPainter::font(const std::string& file, int pixelSize)
{
    // The key includes the pixel size, so one file used at scale 1 and 2 yields two fonts.
    auto& slot = m_fonts[{file, pixelSize}];
    if (!slot) {
        GP::FileStream stream;
        // When the file cannot be opened the slot stays empty and a later call tries again.
        if (!stream.open(m_folder / file, GP::IStorage::eModeRead))
            return nullptr;
        UIA::Font::CreateData data;
        data.name = file;
        data.size = pixelSize;
        data.engine = m_engine.handle();
        slot = std::make_unique<UIA::Font>(stream, data);
    }
    return slot->getRenderCache() ? slot.get() : nullptr;
}

bool TextPainter::draw(ShapeCanvas& canvas, const std::string& fontFile, int size, float x, float y,
                       const std::string& text, std::uint32_t colour)
{
    // The font is loaded at device size, so 12 at scale 2 asks for 24 pixels; the position is
    // rounded to device pixels too.
    const UIA::Font* f = font(fontFile, int(std::lround(float(size) * canvas.scale())));
    if (!f)
        return false;
    const int left = int(std::lround(x * canvas.scale())), top = int(std::lround(y * canvas.scale()));
    // The box reaches the picture's right edge and one character height down from top.
    const GP::Rect r{left, top, canvas.picture().getWidth(), top + f->getCharHeight()};
    f->renderTextMultiline(canvas.picture(), r, GP::CharSequence<char>(text.c_str(), text.size()), colour,
                           UIA::Font::eAlignment(UIA::Font::eLeft | UIA::Font::eTop), 0);
    return true;
}

float TextPainter::width(const std::string& fontFile, int size, const std::string& text)
{
    // Asked at the unscaled size, so the width comes out in logical pixels.
    const UIA::Font* f = font(fontFile, size);
    return f ? float(f->getStringWidth(text.c_str(), int(text.size()))) : 0.0f;
}

} // namespace Qor::Skin
