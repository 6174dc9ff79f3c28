/*
 * Checks, for a bar, a button and a label, that styling a widget is what installs its painters.
 * Before style() the painted picture stays blank. After it, the blue background fills the widget
 * from corner to corner, and white text appears only for the two text widgets. Each case inserts a
 * fresh widget under the fixture's root, adds colour rules, rebuilds the drawing cache and paints.
 * It then writes a PNG to look at and clears the root so the next case starts empty.
 */
#include "pxl/Bar.h"
#include "pxl/Button.h"
#include "pxl/Label.h"

#include "PaintFixture.h"
#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Qor::PXL {
namespace {

using Testing::inkBounds;
using Testing::pixelAt;
using Testing::writePng;

constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

class PanelPaintersTest : public Testing::PaintFixture {
protected:
    PanelPaintersTest() : PaintFixture({100, 40}) {}
};

TEST_F(PanelPaintersTest, StyleInstallsThePanelAndTextPainters)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Widget>()> make; // inserted, not yet styled
        std::function<void(Widget&)> styleIt;
        bool text;
    };
    const Case cases[] = {
        {"bar", [] { return std::make_shared<Bar>(); },
         [](Widget& w) { static_cast<Bar&>(w).style(eAlignRight, "bar"); }, false},
        {"button", [] { return std::make_shared<Button>(); },
         [](Widget& w) { static_cast<Button&>(w).style("OK", "button"); }, true},
        {"label", [] { return std::make_shared<Label>(); },
         [](Widget& w) { static_cast<Label&>(w).style("Title", "label"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto widget = c.make();
        root->insertChildWidget(widget, c.name);
        widget->setSize({100, 40});
        widget->setMargin({3, 3, 3, 3});
        style->add(*widget, "background-color", kBlue);
        style->add(*widget, "foreground-color", kWhite);
        StyleLookup::get().rebuildDrawingCache(*widget);
        // With background 0, an empty ink rectangle means every pixel of the 100 x 40 picture is
        // still zero, so colour rules alone paint nothing.
        EXPECT_TRUE(inkBounds(paint(*widget)->getPicture(), 0, {0, 0, 100, 40}).isEmpty()) << "no painter yet";

        c.styleIt(*widget); // which gives the default size
        // style() sets its own size, so 100 x 40 is restored before the pane is aligned; otherwise
        // the corner pixels (0, 0) and (99, 39) checked below could fall outside the widget.
        widget->setSize({100, 40});
        pane.forceAlign();
        const auto canvas = paint(*widget);
        const UIA::Picture& p = canvas->getPicture();
        EXPECT_EQ(pixelAt(p, 0, 0), kBlue);
        EXPECT_EQ(pixelAt(p, 99, 39), kBlue);
        const GP::Rect ink = inkBounds(p, kBlue, {0, 0, 100, 40});
        // Ink here is any pixel that is not blue: the button and label draw text, while the bar
        // draws only its background.
        EXPECT_EQ(!ink.isEmpty(), c.text);
        // The margins of 3 on a 100 x 40 widget leave the rectangle 3..97 by 3..37 for the text.
        EXPECT_TRUE(ink.isEmpty() || GP::Rect({3, 3, 97, 37}).contains(ink)) << "the text keeps inside the margins";
        EXPECT_TRUE(writePng(p, std::string("painter-").append(c.name).append(".png")));
        root->clearChildren();
    }
}

} // namespace
} // namespace Qor::PXL
