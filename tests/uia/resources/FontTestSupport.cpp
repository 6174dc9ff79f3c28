/*
 * Supplies the DejaVu Sans bytes to the font tests, loaded once and shared. From those bytes it
 * builds a Font read through a memory stream, and a separate FreeType measurement of one glyph's
 * advance, so tests can compare the two.
 */
#include "uia/resources/FontTestSupport.h"

#include "support/TempDir.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>
#include <utility>

namespace Qor::UIA::Testing {

const std::vector<std::uint8_t>& dejaVuSans()
{
    // The lambda runs once, on the first call. If it throws, the static is left uninitialised and
    // the next call reads the file again.
    static const std::vector<std::uint8_t> s_bytes = [] {
        auto bytes = testing_support::readFileIfPresent(QOR_DEFAULT_FONT_FILE);
        if (!bytes)
            throw std::runtime_error("DejaVu Sans is missing (fonts-dejavu-core)");
        return std::move(*bytes);
    }();
    return s_bytes;
}

std::unique_ptr<Font> makeDejaVu(FontEngine& engine, int size, std::uint32_t style, const std::string& name)
{
    const auto& bytes = dejaVuSans();
    GP::MemoryStream stream;
    // A read-mode storage never writes, so the shared bytes need no copy.
    stream.init(GP::IStorage::eModeRead, const_cast<std::uint8_t*>(bytes.data()), bytes.size());
    Font::CreateData data;
    data.name = name;
    data.size = size;
    data.style = style;
    data.engine = engine.handle();
    return std::make_unique<Font>(stream, data);
}

// Opens a fresh FreeType library and face on every call and frees both before returning. The
// advance is read before FT_Done_Face because the glyph slot belongs to the face.
long freeTypeAdvance(char32_t c, int size, bool hinting)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    const auto& bytes = dejaVuSans();
    FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    FT_Load_Char(face, c, hinting ? (FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT) : (FT_LOAD_RENDER | FT_LOAD_NO_HINTING));
    const long advance = face->glyph->advance.x;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return advance;
}

} // namespace Qor::UIA::Testing
