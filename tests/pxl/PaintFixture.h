#pragma once

#include "RuleStyle.h"
#include "WidgetFixture.h"
#include "pxl/BackgroundDrawingCanvas.h"
#include "pxl/Lib.h"
#include "pxl/PaintContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace Qor::PXL::Testing {

/// A running library and a pane of `paneSize` whose root is a test widget, with rules the
/// drawing caches read; widgets are painted alone into a canvas of their size.
class PaintFixture : public ::testing::Test {
protected:
    explicit PaintFixture(GP::Point paneSize) : paneSize(paneSize) {}

    void SetUp() override
    {
        ASSERT_TRUE(Lib::init());
        previous = StyleLookup::install(style);
        root = std::make_shared<TestWidget>();
        pane.setSize(paneSize);
        pane.setRoot(root, "root");
    }
    void TearDown() override
    {
        pane.setRoot(nullptr, "");
        root.reset();
        StyleLookup::install(previous);
        Lib::deInit();
    }

    /// What the widget's paint hook draws over a cleared canvas at scale 1.
    std::unique_ptr<BackgroundDrawingCanvas> paint(Widget& widget)
    {
        auto canvas = std::make_unique<BackgroundDrawingCanvas>();
        canvas->setBackingScaleFactor(1.0f);
        canvas->onSize(widget.getSize());
        canvas->setOrigin(widget.getAbsolutePos());
        const GP::Rect whole{0, 0, paneSize.x, paneSize.y};
        const GP::Region region(whole);
        PaintContext context(*canvas, region, whole, 1.0f, PaintContext::eBackgroundPass);
        widget.onPaint(context);
        canvas->resetOrigin();
        return canvas;
    }

    GP::Point paneSize;
    std::shared_ptr<RuleStyle> style = std::make_shared<RuleStyle>();
    std::shared_ptr<StyleLookup> previous;
    Pane pane;
    std::shared_ptr<TestWidget> root;
};

} // namespace Qor::PXL::Testing
