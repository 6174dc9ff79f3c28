/*
 * Maps layout text to alignment bits. Comparisons are exact and case-sensitive, so "Right" or "
 * right" falls to each function's default.
 */
#include "pxl/WidgetAlignment.h"

namespace Qor::PXL {

eWidgetAlignment getHorizontalAlignment(std::string_view text)
{
    if (text == "right")
        return eAlignRight;
    if (text == "center")
        return eAlignCenter;
    return eAlignLeft;
}

eWidgetAlignment getVerticalAlignment(std::string_view text)
{
    if (text == "top")
        return eAlignTop;
    if (text == "bottom")
        return eAlignBottom;
    return eAlignCenter;
}

} // namespace Qor::PXL
