/*
 * Lists every generated skin picture and writes each at scale 1 and 2. The constructor fills
 * m_entries with a file name, a logical size and a draw function per picture, using addFamily for
 * groups that share a size and differ only by a variant handed to a painter. writeAll then makes a
 * transparent picture of the scaled size per entry and scale, lets the draw function paint it
 * through a ShapeCanvas, and saves it with PngWriter under the name resolveHiDPIUrl gives for that
 * scale.
 */
#include "SkinPictureSet.h"

#include "IconPainter.h"
#include "KeyboardPainter.h"
#include "PanelPainter.h"
#include "PngWriter.h"
#include "ShapeCanvas.h"
#include "SkinMetrics.h"
#include "WheelPainter.h"

#include "uia/resources/HiDPIUrl.h"
#include "uia/resources/Picture.h"

namespace Qor::Skin {

using namespace Metrics;
using Look = PanelPainter::ButtonLook;

namespace {

/// One picture per variant of a family, all of one size, drawn by `paint` with the variant.
template <class Variant, class Paint>
void addFamily(std::vector<SkinPictureSet::Entry>& entries, const std::vector<std::pair<std::string, Variant>>& files,
               int width, int height, Paint paint)
{
    // The painter and the variant are both copied into each entry's draw function, so the file
    // list may go out of scope.
    for (const auto& [file, variant] : files)
        entries.push_back({file, width, height, [paint, v = variant](ShapeCanvas& c) { paint(c, v); }});
}

/// The plain, hovered and pressed pictures of a button.
std::vector<std::pair<std::string, Look>> buttonLooks(const std::string& stem)
{
    return {{stem + ".png", Look::plain}, {stem + "-over.png", Look::over}, {stem + "-down.png", Look::down}};
}

} // namespace

SkinPictureSet::SkinPictureSet(TextPainter& text)
{
    using Model = KeyboardPainter::Model;
    // The keyboard painter is given text by reference, which is why the TextPainter must outlive
    // the set.
    addFamily<Model>(m_entries,
                     {{"keyboard-vessa.png", Model::generic},
                      {"keyboard-vessa25.png", Model::vessa25},
                      {"keyboard-vessa49.png", Model::vessa49},
                      {"keyboard-vessa61.png", Model::vessa61}},
                     deviceImageWidth, deviceImageHeight,
                     [&text](ShapeCanvas& c, Model model) { KeyboardPainter(model, text).paint(c); });
    m_entries.push_back({"device-veil.png", deviceImageWidth, deviceImageHeight, PanelPainter::paintDeviceVeil});

    // Only the fixed edges plus 4 stretchable pixels: 60 + 8 + 4 gives a 72-pixel-wide nine-patch
    // for the whole title bar.
    constexpr int titleWidth = titleLogoZone + titleFixedRight + 4;
    m_entries.push_back({"title-bar.png", titleWidth, titleHeight,
                         [](ShapeCanvas& c) { PanelPainter::paintTitleBar(c, float(titleWidth)); }});

    using Kind = IconPainter::Kind;
    addFamily<Kind>(m_entries, {{"icon-info.png", Kind::info}, {"icon-ok.png", Kind::ok}, {"icon-error.png", Kind::error}},
                    iconSize, iconSize,
                    [](ShapeCanvas& c, Kind kind) { IconPainter::paintStatus(c, kind, float(iconSize)); });
    // All frames share one picture stacked vertically, 36 wide and 36 * 12 = 432 high, frame f
    // drawn from y = 36 * f.
    m_entries.push_back({"wheel.png", iconSize, iconSize * wheelFrames, [](ShapeCanvas& c) {
                             for (int f = 0; f < wheelFrames; ++f)
                                 WheelPainter::paintFrame(c, f, float(iconSize), float(f * iconSize));
                         }});

    using Card = PanelPainter::Card;
    // Nine-patch sources are drawn only at their patch size, here 24 x 24 for every card.
    addFamily<Card>(m_entries,
                    {{"panel-info.png", Card::info}, {"panel-ok.png", Card::ok}, {"panel-error.png", Card::error}},
                    cardPatch, cardPatch, PanelPainter::paintCard);
    using Badge = PanelPainter::Badge;
    addFamily<Badge>(m_entries,
                     {{"badge-neutral.png", Badge::neutral},
                      {"badge-success.png", Badge::success},
                      {"badge-fail.png", Badge::fail}},
                     badgePatchWidth, badgeHeight, PanelPainter::paintBadge);

    addFamily<Look>(m_entries, buttonLooks("button-primary"), buttonPatchWidth, buttonHeight,
                    [](ShapeCanvas& c, Look look) { PanelPainter::paintButton(c, true, look); });
    addFamily<Look>(m_entries, buttonLooks("button-secondary"), buttonPatchWidth, buttonHeight,
                    [](ShapeCanvas& c, Look look) { PanelPainter::paintButton(c, false, look); });
    addFamily<Look>(m_entries, buttonLooks("button-about"), buttonPatchWidth, aboutButtonHeight,
                    PanelPainter::paintAboutButton);
    m_entries.push_back({"about-card.png", aboutCardPatch, aboutCardPatch, PanelPainter::paintAboutCard});
    m_entries.push_back({"about-header.png", aboutCardPatch, aboutHeaderHeight, PanelPainter::paintAboutHeader});
}

bool SkinPictureSet::writeAll(const boost::filesystem::path& folder, std::string& error) const
{
    for (const Entry& e : m_entries) {
        for (const float scale : {1.0f, 2.0f}) {
            UIA::Picture picture;
            // At scale 2 each side doubles, so the 32 x 32 about card becomes a 64 x 64 picture.
            if (!picture.setSize(int(float(e.width) * scale), int(float(e.height) * scale))) {
                error = "cannot make a picture for " + e.file;
                return false;
            }
            // Each picture starts fully transparent, so the painters' blending composes onto
            // nothing.
            picture.clear(0);
            ShapeCanvas canvas(picture, scale);
            e.draw(canvas);
            // Stops at the first failure; files already written stay in the folder.
            if (!PngWriter::write(picture, folder / UIA::resolveHiDPIUrl(e.file, scale), error))
                return false;
        }
    }
    return true;
}

} // namespace Qor::Skin
