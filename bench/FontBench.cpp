#include "gp/MemoryStream.h"
#include "uia/resources/Font.h"
#include "uia/resources/FontEngine.h"
#include "uia/resources/Picture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Qor::UIA::Font;

const char* const s_label = "Updating the Vessa 49 keyboard: step 3 of 5, please wait...."; // 60 characters

std::unique_ptr<Font> dejaVu(int size)
{
    static std::vector<std::uint8_t> s_bytes = [] {
        std::ifstream in(QOR_DEFAULT_FONT_FILE, std::ios::binary);
        if (!in)
            throw std::runtime_error("DejaVu Sans is missing");
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    Qor::GP::MemoryStream stream;
    stream.init(Qor::GP::IStorage::eModeRead, s_bytes.data(), s_bytes.size());
    Font::CreateData data;
    data.name = "bench";
    data.size = size;
    data.engine = Qor::UIA::getSystemFontEngine().handle();
    return std::make_unique<Font>(stream, data);
}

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
