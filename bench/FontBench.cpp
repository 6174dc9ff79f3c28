#include "PeerRatios.h"

#include "gp/compiled_resources.h"
#include "pxl/ManagerContainer.h"
#include "pxl/ResourceFile.h"
#include "uia/resources/EmbeddedResources.h"
#include "uia/resources/Font.h"
#include "uia/resources/FontEngine.h"
#include "uia/resources/Picture.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Qor::UIA::Font;

const char* const s_label = "Updating the Vessa 49 keyboard: step 3 of 5, please wait...."; // 60 characters

/// The skin's DejaVu Sans: the updater copies this file into the bundle's skin/fonts.
const char* const s_skinFontFile = QOR_DEFAULT_FONT_FILE;

/// The default font compiled into the program, as the updater opens it (resource "TTFd" 1).
const qor::compiled_resources::resource_data& compiledFont()
{
    static const qor::compiled_resources::resource_data s_font = [] {
        Qor::UIA::EmbeddedResources::install();
        return qor::compiled_resources::resolve_resource_data(qor::symbol(std::string("TTFd")), 1);
    }();
    return s_font;
}

Font::CreateData fontData(int size, Qor::UIA::DETAIL::FreeType* engine)
{
    Font::CreateData data;
    data.size = size;
    data.engine = engine;
    return data;
}

/// The program's default font, unhinted, from its compiled-in bytes.
std::unique_ptr<Font> dejaVu(int size, Qor::UIA::DETAIL::FreeType* engine = Qor::UIA::getSystemFontEngine().handle())
{
    Font::CreateData data = fontData(size, engine);
    data.resourceId = 1;
    return std::make_unique<Font>(data);
}

/// The file's bytes in a new buffer, read whole: what a program that reads its fonts does.
std::unique_ptr<std::uint8_t[]> readWhole(const char* path, std::size_t& size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    size = std::size_t(st.st_size);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(fd, bytes.get() + filled, size - filled);
        if (n <= 0)
            break;
        filled += std::size_t(n);
    }
    ::close(fd);
    return filled == size ? std::move(bytes) : nullptr;
}

/// Raw FreeType: a face over bytes in memory and a flat array of advances by code point.
class RawFace {
public:
    RawFace()
    {
        FT_Init_FreeType(&m_library);
    }
    ~RawFace()
    {
        close();
        FT_Done_FreeType(m_library);
    }
    /// A face over the compiled-in bytes, which the caller keeps.
    bool open(int size) { return openMemory(static_cast<const FT_Byte*>(compiledFont().data), compiledFont().size, size); }
    /// A face over the file's bytes, read whole into a buffer of the face's own.
    bool openFile(const char* path, int size)
    {
        close();
        std::size_t length = 0;
        m_fileBytes = readWhole(path, length);
        return m_fileBytes && openMemory(m_fileBytes.get(), length, size);
    }
    void close()
    {
        if (m_face)
            FT_Done_Face(m_face);
        m_face = nullptr;
        m_fileBytes.reset();
    }
    /// Closes the face and starts again with a new library, as a new font engine does.
    void restart()
    {
        close();
        FT_Done_FreeType(m_library);
        FT_Init_FreeType(&m_library);
    }
    /// ASCII only, as the label is: the advance rounded to pixels, unhinted.
    int width(const char* text)
    {
        int width = 0;
        for (const char* p = text; *p; ++p) {
            long& advance = m_advances[static_cast<unsigned char>(*p)];
            if (advance < 0) {
                const FT_UInt index = FT_Get_Char_Index(m_face, static_cast<unsigned char>(*p));
                advance = FT_Load_Glyph(m_face, index, FT_LOAD_NO_HINTING) == 0 ? m_face->glyph->advance.x : 0;
            }
            width += int(std::rint(double(advance) / 64.0));
        }
        return width;
    }

    /// A rendered glyph of the flat array: coverage rows, its place against the pen, its advance.
    struct tGlyph {
        std::vector<std::uint8_t> coverage;
        int width = 0, rows = 0, left = 0, top = 0, advance = 0;
        bool loaded = false;
    };
    /// ASCII only: the glyph of a character, rendered unhinted on first use.
    const tGlyph& glyph(unsigned char c)
    {
        tGlyph& g = m_glyphs[c];
        if (g.loaded)
            return g;
        g.loaded = true;
        if (FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            return g;
        const FT_Bitmap& bitmap = m_face->glyph->bitmap;
        g.width = int(bitmap.width);
        g.rows = int(bitmap.rows);
        g.left = m_face->glyph->bitmap_left;
        g.top = m_face->glyph->bitmap_top;
        g.advance = int(std::rint(double(m_face->glyph->advance.x) / 64.0));
        g.coverage.resize(std::size_t(g.width) * std::size_t(g.rows));
        for (int r = 0; r < g.rows; ++r)
            std::memcpy(g.coverage.data() + std::size_t(r) * std::size_t(g.width), bitmap.buffer + std::ptrdiff_t(r) * bitmap.pitch,
                        std::size_t(g.width));
        return g;
    }
    /// A line of ASCII text in `colour` on a words picture, its baseline where the font's ascent
    /// puts it when the line is centred in the picture's height; clipped to the picture.
    void draw(std::uint32_t* words, int width, int height, const char* text, std::uint32_t colour)
    {
        const double scale = double(m_size) / m_face->units_per_EM;
        int lineHeight = int(std::lround((m_face->bbox.yMax - m_face->bbox.yMin) * scale));
        const int ascent = int(std::lround(m_face->bbox.yMax * scale));
        if (ascent - int(std::lround(m_face->underline_position * scale)) >= lineHeight)
            ++lineHeight;
        const int baseline = ascent + (height - lineHeight) / 2;
        const unsigned alpha = colour >> 24;
        const unsigned red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
        int x = 0;
        for (const char* p = text; *p && x < width; ++p) {
            const tGlyph& g = glyph(static_cast<unsigned char>(*p));
            const int x0 = x + g.left, y0 = baseline - g.top;
            for (int r = std::max(0, -y0); r < std::min(g.rows, height - y0); ++r) {
                std::uint32_t* row = words + std::size_t(y0 + r) * std::size_t(width) + x0;
                const std::uint8_t* coverage = g.coverage.data() + std::size_t(r) * std::size_t(g.width);
                for (int i = std::max(0, -x0); i < std::min(g.width, width - x0); ++i) {
                    unsigned t = coverage[i] * alpha;
                    if (t <= 254)
                        continue;
                    t /= 255;
                    const std::uint32_t d = row[i];
                    const unsigned a = std::min(255u, (d >> 24) + t);
                    const auto mix = [t](unsigned dc, unsigned c) { return (dc * (256 - t) + c * t) >> 8; };
                    row[i] = a << 24 | mix((d >> 16) & 0xFF, red) << 16 | mix((d >> 8) & 0xFF, green) << 8 |
                             mix(d & 0xFF, blue);
                }
            }
            x += g.advance;
        }
    }

private:
    bool openMemory(const FT_Byte* bytes, std::size_t length, int size)
    {
        if (m_face)
            FT_Done_Face(m_face);
        m_face = nullptr;
        if (FT_New_Memory_Face(m_library, bytes, FT_Long(length), 0, &m_face) != 0)
            return false;
        m_advances.assign(m_advances.size(), -1);
        m_glyphs.assign(m_glyphs.size(), tGlyph{});
        m_size = size;
        return FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) == 0 && FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(size)) == 0;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    std::unique_ptr<std::uint8_t[]> m_fileBytes;
    std::vector<long> m_advances = std::vector<long>(128, -1);
    std::vector<tGlyph> m_glyphs = std::vector<tGlyph>(128);
    int m_size = 0;
};

/// Times `open` (which returns a font) in a new engine each iteration. As on the peer's side, the
/// timer stops once an iteration, where the last font and engine go and the new engine is made.
template <class Open>
void timeFontOpen(benchmark::State& state, Open&& open)
{
    std::unique_ptr<Qor::UIA::FontEngine> engine;
    std::unique_ptr<Font> font;
    const auto check = [&] {
        if (font && !font->getRenderCache())
            state.SkipWithError("no render cache");
    };
    for (auto _ : state) {
        state.PauseTiming();
        check();
        font.reset();
        engine = std::make_unique<Qor::UIA::FontEngine>();
        state.ResumeTiming();
        font = open(engine->handle());
    }
    check();
}

/// Times `open` (which opens the face) each iteration in a new library, as the project's side
/// opens in a new engine; the library is made and the last face closed outside the timing.
template <class Open>
void timeFaceOpen(benchmark::State& state, Open&& open)
{
    RawFace face;
    for (auto _ : state) {
        state.PauseTiming();
        face.restart();
        state.ResumeTiming();
        if (!open(face))
            state.SkipWithError("FreeType refused the font");
    }
}

// Opening the default font: the program's compiled-in bytes to a face, as the updater's default
// font and its alerts' text painter open it. Neither side copies the bytes.
void BM_FontOpen(benchmark::State& state)
{
    timeFontOpen(state, [](Qor::UIA::DETAIL::FreeType* engine) { return dejaVu(12, engine); });
}
BENCHMARK(BM_FontOpen)->Unit(benchmark::kMicrosecond);

void BM_FontOpenFreeType(benchmark::State& state)
{
    timeFaceOpen(state, [](RawFace& face) { return face.open(12); });
}
BENCHMARK(BM_FontOpenFreeType)->Unit(benchmark::kMicrosecond);

// Opening a skin font: the file read whole, as the updater reads its skin's fonts, then a face
// over those bytes. Both sides read the file once into a new buffer.
void BM_FontOpenSkinFile(benchmark::State& state)
{
    timeFontOpen(state, [](Qor::UIA::DETAIL::FreeType* engine) {
        Qor::PXL::ResourceFile::eResult result{};
        const auto stream = Qor::PXL::ResourceFile::read(s_skinFontFile, Qor::PXL::ManagerContainer::s_maxPictureOrFontBytes,
                                                         result);
        Font::CreateData data = fontData(12, engine);
        data.name = "DejaVuSans.ttf";
        return stream ? std::make_unique<Font>(*stream, data) : std::make_unique<Font>(data);
    });
}
BENCHMARK(BM_FontOpenSkinFile)->Unit(benchmark::kMicrosecond);

void BM_FontOpenSkinFileFreeType(benchmark::State& state)
{
    timeFaceOpen(state, [](RawFace& face) { return face.openFile(s_skinFontFile, 12); });
}
BENCHMARK(BM_FontOpenSkinFileFreeType)->Unit(benchmark::kMicrosecond);

// Cold: a label measured on a font that has no glyph yet, as on the first layout of a page.
void BM_StringWidthCold(benchmark::State& state)
{
    RawFace face;
    face.open(12);
    const int expected = face.width(s_label);
    std::unique_ptr<Font> font;
    for (auto _ : state) {
        // One stop of the timer an iteration, as on the peer's side. The last font goes first, or
        // the new one would share its warm render cache.
        state.PauseTiming();
        font.reset();
        font = dejaVu(12);
        state.ResumeTiming();
        if (font->getStringWidth(s_label, -1) != expected)
            state.SkipWithError("the widths differ");
    }
}
BENCHMARK(BM_StringWidthCold)->Unit(benchmark::kMicrosecond);

void BM_StringWidthColdFreeType(benchmark::State& state)
{
    RawFace face;
    for (auto _ : state) {
        state.PauseTiming();
        face.open(12);
        state.ResumeTiming();
        benchmark::DoNotOptimize(face.width(s_label));
    }
}
BENCHMARK(BM_StringWidthColdFreeType)->Unit(benchmark::kMicrosecond);

QOR_PEER_PAIR("BM_FontOpen", "BM_FontOpenFreeType", 1.5, "the compiled-in DejaVu Sans to a face at 12 px, no copy");
QOR_PEER_PAIR("BM_FontOpenSkinFile", "BM_FontOpenSkinFileFreeType", 1.5,
              "the skin's DejaVu Sans file read whole, then a face at 12 px");
QOR_PEER_PAIR("BM_StringWidthCold", "BM_StringWidthColdFreeType", 1.5, "a 60-character label on a face with no glyph yet");

// Warm: every glyph is already in the cache, as for a label measured again on each paint.
void BM_StringWidthWarm(benchmark::State& state)
{
    const auto font = dejaVu(12);
    const int expected = font->getStringWidth(s_label, -1);
    if (expected <= 0)
        state.SkipWithError("no glyphs");
    for (auto _ : state)
        benchmark::DoNotOptimize(font->getStringWidth(s_label, -1));
    const double chars = double(std::strlen(s_label));
    state.counters["ns/char"] = benchmark::Counter(double(state.iterations()) * chars,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StringWidthWarm);

void BM_StringWidthWarmFreeType(benchmark::State& state)
{
    RawFace face;
    face.open(12);
    if (face.width(s_label) != dejaVu(12)->getStringWidth(s_label, -1))
        state.SkipWithError("the widths differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(face.width(s_label));
}
BENCHMARK(BM_StringWidthWarmFreeType);

void BM_DrawLabel60(benchmark::State& state)
{
    const auto font = dejaVu(12);
    Qor::UIA::Picture picture;
    picture.setSize(400, 20);
    picture.clear(0xFFFFFFFFu);
    font->renderTextMultiline(picture, {0, 0, 400, 20}, s_label, 0xFF000000u, Font::eLeft, 0);
    int inked = 0;
    for (int i = 0; i < 400 * 20; ++i)
        inked += picture.getData()[i] != 0xFFFFFFFFu;
    if (inked < 200)
        state.SkipWithError("the label was not drawn");
    for (auto _ : state) {
        picture.clear(0xFFFFFFFFu);
        font->renderTextMultiline(picture, {0, 0, 400, 20}, s_label, 0xFF000000u, Font::eLeft, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawLabel60);

void BM_DrawLabel60FreeType(benchmark::State& state)
{
    RawFace face;
    face.open(12);
    std::vector<std::uint32_t> words(400 * 20, 0xFFFFFFFFu);
    face.draw(words.data(), 400, 20, s_label, 0xFF000000u);
    {
        const auto font = dejaVu(12);
        Qor::UIA::Picture picture;
        picture.setSize(400, 20);
        picture.clear(0xFFFFFFFFu);
        font->renderTextMultiline(picture, {0, 0, 400, 20}, s_label, 0xFF000000u, Font::eLeft, 0);
        if (std::memcmp(picture.getData(), words.data(), words.size() * 4) != 0)
            state.SkipWithError("the drawn labels differ");
    }
    // A colour the compiler cannot see, as the project's side gets it from the style.
    std::uint32_t black = 0xFF000000u;
    benchmark::DoNotOptimize(black);
    for (auto _ : state) {
        std::fill(words.begin(), words.end(), 0xFFFFFFFFu);
        face.draw(words.data(), 400, 20, s_label, black);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawLabel60FreeType);

QOR_PEER_PAIR("BM_StringWidthWarm", "BM_StringWidthWarmFreeType", 1.2,
              "a 60-character label measured again, every advance known, against a flat advance array");
QOR_PEER_PAIR("BM_DrawLabel60", "BM_DrawLabel60FreeType", 1.2,
              "the label drawn black on white, every glyph rendered, against a flat glyph array");

} // namespace
