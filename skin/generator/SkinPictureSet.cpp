/*
 * Builds a list of skin pictures, each a PNG file name, a size in base units and a drawing
 * function, and writeAll renders them. The constructor only records entries; nothing is drawn
 * until writeAll walks them in the order they were added. Each entry is rendered twice, at scale 1
 * and 2, into a new picture whose pixels start at 0. A ShapeCanvas carries the scale, so painters
 * draw in base units. The keyboard entries hold the TextPainter by reference, so it must outlive
 * every call of writeAll.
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

SkinPictureSet::SkinPictureSet(TextPainter& text)
{
    using Model = KeyboardPainter::Model;
    const struct {
        const char* file;
        Model model;
    } keyboards[] = {{"keyboard-vessa.png", Model::generic},
                     {"keyboard-vessa25.png", Model::vessa25},
                     {"keyboard-vessa49.png", Model::vessa49},
                     {"keyboard-vessa61.png", Model::vessa61}};
    // The lambda captures `text` by reference and the model by value, so each keyboard entry draws
    // its own model with the caller's TextPainter.
    for (const auto& k : keyboards)
        m_entries.push_back({k.file, deviceImageWidth, deviceImageHeight,
                             [&text, model = k.model](ShapeCanvas& c) { KeyboardPainter(model, text).paint(c); }});
    m_entries.push_back({"device-veil.png", deviceImageWidth, deviceImageHeight, PanelPainter::paintDeviceVeil});

    // The width is captured by value so the painter is told exactly the width the picture was made
    // with, in base units.
    const int titleWidth = titleLogoZone + titleFixedRight + 4;
    m_entries.push_back({"title-bar.png", titleWidth, titleHeight,
                         [titleWidth](ShapeCanvas& c) { PanelPainter::paintTitleBar(c, float(titleWidth)); }});

    using Kind = IconPainter::Kind;
    const struct {
        const char* file;
        Kind kind;
    } icons[] = {{"icon-info.png", Kind::info}, {"icon-ok.png", Kind::ok}, {"icon-error.png", Kind::error}};
    for (const auto& i : icons)
        m_entries.push_back({i.file, iconSize, iconSize,
                             [kind = i.kind](ShapeCanvas& c) { IconPainter::paintStatus(c, kind, float(iconSize)); }});
    // One tall strip holds every frame: the picture is iconSize * wheelFrames high, and frame f is
    // painted at offset f * iconSize. With three frames frame 2 starts at 2 * iconSize, the last
    // slot of the strip.
    m_entries.push_back({"wheel.png", iconSize, iconSize * wheelFrames, [](ShapeCanvas& c) {
                             for (int f = 0; f < wheelFrames; ++f)
                                 WheelPainter::paintFrame(c, f, float(iconSize), float(f * iconSize));
                         }});

    using Card = PanelPainter::Card;
    const struct {
        const char* file;
        Card card;
    } cards[] = {{"panel-info.png", Card::info}, {"panel-ok.png", Card::ok}, {"panel-error.png", Card::error}};
    for (const auto& p : cards)
        m_entries.push_back(
            {p.file, cardPatch, cardPatch, [card = p.card](ShapeCanvas& c) { PanelPainter::paintCard(c, card); }});

    using Badge = PanelPainter::Badge;
    const struct {
        const char* file;
        Badge badge;
    } badges[] = {{"badge-neutral.png", Badge::neutral},
                  {"badge-success.png", Badge::success},
                  {"badge-fail.png", Badge::fail}};
    for (const auto& b : badges)
        m_entries.push_back({b.file, badgePatchWidth, badgeHeight,
                             [badge = b.badge](ShapeCanvas& c) { PanelPainter::paintBadge(c, badge); }});

    const struct {
        const char* suffix;
        Look look;
    } looks[] = {{"", Look::plain}, {"-over", Look::over}, {"-down", Look::down}};
    // Each look adds three entries, so the loop adds nine in all; the empty suffix gives the plain
    // names such as "button-primary.png", and "-over" gives "button-primary-over.png".
    for (const auto& l : looks) {
        const std::string suffix = std::string(l.suffix) + ".png";
        m_entries.push_back({"button-primary" + suffix, buttonPatchWidth, buttonHeight,
                             [look = l.look](ShapeCanvas& c) { PanelPainter::paintButton(c, true, look); }});
        m_entries.push_back({"button-secondary" + suffix, buttonPatchWidth, buttonHeight,
                             [look = l.look](ShapeCanvas& c) { PanelPainter::paintButton(c, false, look); }});
        m_entries.push_back({"button-about" + suffix, buttonPatchWidth, aboutButtonHeight,
                             [look = l.look](ShapeCanvas& c) { PanelPainter::paintAboutButton(c, look); }});
    }
    m_entries.push_back({"about-card.png", aboutCardPatch, aboutCardPatch, PanelPainter::paintAboutCard});
    m_entries.push_back({"about-header.png", aboutCardPatch, aboutHeaderHeight, PanelPainter::paintAboutHeader});
}

// Stops at the first failure with `error` set and returns false; pictures already written by
// earlier entries or scales stay on disk.
bool SkinPictureSet::writeAll(const boost::filesystem::path& folder, std::string& error) const
{
    for (const Entry& e : m_entries) {
        for (const float scale : {1.0f, 2.0f}) {
            UIA::Picture picture;
            // The pixel size is the base size times the scale, truncated to int; a 33-unit width
            // gives 33 at scale 1 and 66 at scale 2.
            if (!picture.setSize(int(float(e.width) * scale), int(float(e.height) * scale))) {
                error = "cannot make a picture for " + e.file;
                return false;
            }
            // Pixels a painter does not touch stay 0 in the written file.
            picture.clear(0);
            ShapeCanvas canvas(picture, scale);
            e.draw(canvas);
            // The file name is resolved for the scale, so the two renderings of one entry go to
            // separate files; PngWriter fills `error` when it fails.
            if (!PngWriter::write(picture, folder / UIA::resolveHiDPIUrl(e.file, scale), error))
                return false;
        }
    }
    return true;
}

} // namespace Qor::Skin
