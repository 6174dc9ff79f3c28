#include "PeerRatios.h"

#include "gp/MemoryStream.h"
#include "uia/resources/Font.h"
#include "uia/resources/FontEngine.h"
#include "uia/resources/Picture.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Qor::UIA::Font;

const char* const s_label = "Updating the Vessa 49 keyboard: step 3 of 5, please wait...."; // 60 characters

std::vector<std::uint8_t>& fontBytes()
{
    static std::vector<std::uint8_t> s_bytes = [] {
        std::ifstream in(QOR_DEFAULT_FONT_FILE, std::ios::binary);
        if (!in)
            throw std::runtime_error("DejaVu Sans is missing");
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    return s_bytes;
}

std::unique_ptr<Font> dejaVu(int size, Qor::UIA::DETAIL::FreeType* engine = Qor::UIA::getSystemFontEngine().handle())
{
    Qor::GP::MemoryStream stream;
    stream.init(Qor::GP::IStorage::eModeRead, fontBytes().data(), fontBytes().size());
    Font::CreateData data;
    data.name = "bench";
    data.size = size;
    data.engine = engine;
    return std::make_unique<Font>(stream, data);
}

/// Raw FreeType: a face over the bytes in memory and a flat array of advances by code point.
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
    bool open(int size)
    {
        close();
        const auto& bytes = fontBytes();
        if (FT_New_Memory_Face(m_library, bytes.data(), FT_Long(bytes.size()), 0, &m_face) != 0)
            return false;
        m_advances.assign(m_advances.size(), -1);
        return FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) == 0 && FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(size)) == 0;
    }
    void close()
    {
        if (m_face)
            FT_Done_Face(m_face);
        m_face = nullptr;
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

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    std::vector<long> m_advances = std::vector<long>(128, -1);
};

// Opening: the font file's bytes are in memory (read from the skin or the program); the peer
// makes a face over them, the font makes its render cache in an engine that has not seen them.
void BM_FontOpen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Qor::UIA::FontEngine>();
        state.ResumeTiming();
        auto font = dejaVu(12, engine->handle());
        benchmark::DoNotOptimize(font.get());
        state.PauseTiming();
        if (!font->getRenderCache())
            state.SkipWithError("no render cache");
        font.reset();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FontOpen)->Unit(benchmark::kMicrosecond);

void BM_FontOpenFreeType(benchmark::State& state)
{
    RawFace face;
    for (auto _ : state) {
        state.PauseTiming();
        face.close();
        state.ResumeTiming();
        if (!face.open(12))
            state.SkipWithError("FreeType refused the font");
    }
}
BENCHMARK(BM_FontOpenFreeType)->Unit(benchmark::kMicrosecond);

// Cold: a label measured on a font that has no glyph yet, as on the first layout of a page.
void BM_StringWidthCold(benchmark::State& state)
{
    RawFace face;
    face.open(12);
    const int expected = face.width(s_label);
    for (auto _ : state) {
        state.PauseTiming();
        auto font = dejaVu(12);
        state.ResumeTiming();
        const int width = font->getStringWidth(s_label, -1);
        state.PauseTiming();
        if (width != expected)
            state.SkipWithError("the widths differ");
        font.reset();
        state.ResumeTiming();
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

QOR_PEER_PAIR("BM_FontOpen", "BM_FontOpenFreeType", 1.5, "DejaVu Sans from memory to a face at 12 px");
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

} // namespace
