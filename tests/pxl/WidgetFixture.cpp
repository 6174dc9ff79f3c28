/*
 * Implements TestWidget::onPaint: counts every call, logs the name and pass when recordPaint is
 * set, and fills the widget when fill is non-zero.
 */
#include "WidgetFixture.h"

#include "pxl/PaintContext.h"

namespace Qor::PXL::Testing {

void TestWidget::onPaint(PaintContext& context)
{
    ++paintCount;
    if (recordPaint)
        events->push_back("paint " + name + " " + std::to_string(context.getPass()));
    if (fill)
        context.drawFillRect({0, 0, getSize().x, getSize().y}, fill, 0);
}

} // namespace Qor::PXL::Testing
