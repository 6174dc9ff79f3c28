#include "pxl/Lib.h"
#include "pxl/ManagerContainer.h"
#include "pxl/MultilineText.h"
#include "uia/resources/Font.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Qor::PXL::DETAIL::MultilineText;

// A 10 kB paragraph times `copies`, without line feeds, so every line break is found by width.
std::string paragraph(int copies)
{
    static const std::string s_sentence = "Keep the keyboard plugged in while its firmware is written, then wait: "
                                          "it restarts on its own. ";
    std::string text;
    while (text.size() < 10000u * unsigned(copies))
        text += s_sentence;
    text.resize(10000u * unsigned(copies));
    return text;
}

// Arguments: content width in pixels, copies of the 10 kB text (compare 1 and 4 for linearity).
void BM_WrapParagraph(benchmark::State& state)
{
    Qor::PXL::Lib::init();
    {
        const Qor::UIA::Font* font = Qor::PXL::Lib::getContainer()->getFont(Qor::PXL::ManagerContainer::getDefaultFontData());
        const std::string text = paragraph(int(state.range(1)));
        for (auto _ : state)
            benchmark::DoNotOptimize(MultilineText::breakLines(text, int(state.range(0)), *font, 1.0f));
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    }
    Qor::PXL::Lib::deInit();
}
BENCHMARK(BM_WrapParagraph)->ArgsProduct({{80, 300, 1000}, {1, 4}})->Unit(benchmark::kMicrosecond);

} // namespace
