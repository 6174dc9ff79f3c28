#include "uia/BackingStoreTextPainter.h"

#include "uia/resources/EmbeddedResources.h"
#include "uia/resources/Font.h"
#include "uia/resources/Picture.h"

#include <algorithm>
#include <cstring>

namespace Qor::UIA {
namespace {

std::unique_ptr<Font> embeddedFont(int size)
{
    EmbeddedResources::install();
    Font::CreateData data;
    data.name = "DejaVuSans.ttf";
    data.resourceId = 1;
    data.size = size;
    data.style = Font::eHinting;
    return std::make_unique<Font>(data);
}

} // namespace

BackingStoreTextPainter::BackingStoreTextPainter(int pixelSize)
    : m_font(embeddedFont(pixelSize))
{
}

BackingStoreTextPainter::~BackingStoreTextPainter() = default;

void BackingStoreTextPainter::drawText(platform::cg::BackingStore& store, int x, int y, const std::string& utf8,
                                       std::uint32_t colour, bool bold) const
{
    // The font draws into a picture: copy the part of the store under the text in, draw,
    // and copy it back, so glyph edges blend with what is there.
    const Font& f = *m_font;
    const int advance = f.getStringWidth(utf8.c_str(), -1);
    // Glyphs reach a few pixels past their pen and their advance (a J's hook, an italic); the
    // box is that much wider on both sides, and the text centred in it starts at x.
    constexpr int kOverhang = 3;
    const int left = x - kOverhang, right = x + advance + kOverhang + (bold ? 1 : 0);
    const int x0 = std::max(left, 0), y0 = std::max(y, 0);
    const int x1 = std::min(right, store.width());
    const int y1 = std::min(y + lineHeight(), store.height());
    if (x1 <= x0 || y1 <= y0)
        return;
    const int w = x1 - x0, h = y1 - y0;
    Picture picture;
    if (!picture.setSize(w, h))
        return;
    for (int row = 0; row < h; ++row)
        std::memcpy(picture.getData() + std::size_t(row) * std::size_t(w), store.row(y0 + row) + x0,
                    std::size_t(w) * sizeof(std::uint32_t));
    const GP::Rect box{left - x0, y - y0, left - x0 + advance + 2 * kOverhang, y - y0 + lineHeight()};
    const auto alignment = Font::eTop;
    f.renderTextMultiline(picture, box, GP::CharSequence<char>(utf8.c_str()), colour, alignment, 0);
    if (bold) // the font has one weight: a second pass one pixel right thickens the strokes
        f.renderTextMultiline(picture, {box.left + 1, box.top, box.right + 1, box.bottom},
                              GP::CharSequence<char>(utf8.c_str()), colour, alignment, 0);
    for (int row = 0; row < h; ++row)
        std::memcpy(store.row(y0 + row) + x0, picture.getData() + std::size_t(row) * std::size_t(w),
                    std::size_t(w) * sizeof(std::uint32_t));
}

int BackingStoreTextPainter::textWidth(const std::string& utf8, bool bold) const
{
    return m_font->getStringWidth(utf8.c_str(), -1) + (bold ? 1 : 0);
}

int BackingStoreTextPainter::lineHeight() const
{
    return m_font->getCharHeight();
}

bool BackingStoreTextPainter::canDraw(const std::string& utf8) const
{
    return m_font->hasGlyphs(utf8);
}

} // namespace Qor::UIA
