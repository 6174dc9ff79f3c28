#include "uia/resources/Picture.h"
#include "uia/resources/PictureCombiner.h"
#include "uia/resources/PictureSCALAR.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Qor::GP::Rect;
using Qor::UIA::Picture;
namespace F = Qor::UIA::PictureCombinerFunctors;

std::unique_ptr<Picture> picture(int w, int h, std::uint32_t fill, bool alpha)
{
    auto p = std::make_unique<Picture>();
    p->setSize(w, h);
    p->clear(fill);
    p->setAlphaChannel(alpha);
    return p;
}

// A nine-patch with transparent corners, translucent edges and a translucent centre.
std::unique_ptr<Picture> panel(int size, int margin, std::uint32_t centre)
{
    auto p = picture(size, size, 0xC0FFFFFF, true);
    p->setAreaColor({margin, margin, size - margin, size - margin}, centre);
    for (const Rect& corner : {Rect{0, 0, 3, 3}, Rect{size - 3, 0, size, 3}, Rect{0, size - 3, 3, size},
                               Rect{size - 3, size - 3, size, size}})
        p->setAreaColor(corner, 0);
    p->setVertResizable(true);
    p->setHorzResizable(true);
    p->setFixedTop(margin);
    p->setFixedBottom(margin);
    p->setFixedLeft(margin);
    p->setFixedRight(margin);
    p->initEmptyAreaFlags();
    return p;
}

struct Skin {
    std::unique_ptr<Picture> background = picture(627, 335, 0xFF203040, false);
    std::unique_ptr<Picture> panelPic = panel(30, 10, 0x80102030);
    std::unique_ptr<Picture> button = panel(24, 8, 0xFF3060C0);
    std::unique_ptr<Picture> icon = picture(32, 32, 0xA0E0E0E0, true);
    std::unique_ptr<Picture> wheel = [] {
        auto p = picture(32, 32 * 12, 0x80FFFFFF, true);
        p->setNumAnimations(12);
        return p;
    }();
};

// The updater's window (the time per iteration is the time per frame, against the 40 ms
// tick): background, four panels, three buttons, icons and the progress wheel.
void composeScene(Picture& out, const Skin& skin)
{
    out.putPicture<F::CopySource>(0, 0, *skin.background, 0);
    for (const Rect& r : {Rect{16, 50, 311, 250}, Rect{316, 50, 611, 250}, Rect{16, 255, 611, 290},
                          Rect{0, 0, 627, 44}})
        out.putStretched<F::CopySource>(r, *skin.panelPic, 0);
    for (int i = 0; i < 3; ++i)
        out.putStretched<F::CopySource>({300 + i * 105, 296, 400 + i * 105, 326}, *skin.button, 0);
    for (int i = 0; i < 6; ++i)
        out.putPicture<F::BlendUsingAlpha>(30 + i * 44, 70, *skin.icon, 0);
    out.putPicture<F::CopySource>(297, 140, *skin.wheel, 5);
}

void BM_ComposeWindowScene(benchmark::State& state)
{
    const Skin skin;
    const auto out = picture(627, 335, 0, false);
    composeScene(*out, skin);
    // Outside every panel the background shows; inside a panel its centre is composited once.
    const std::uint32_t centre = Qor::UIA::PictureSCALAR::blendNormal(0x80102030, 0xFF203040);
    if (out->getPixelUC(5, 300) != 0xFF203040 || out->getPixelUC(200, 200) != centre) {
        state.SkipWithError("scene composed wrongly");
        return;
    }
    for (auto _ : state) {
        composeScene(*out, skin);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeWindowScene)->Unit(benchmark::kMillisecond);

} // namespace
