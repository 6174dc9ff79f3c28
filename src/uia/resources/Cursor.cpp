/*
 * Moves the pointer by passing the point, as doubles, to the CoreGraphics warp call.
 */
#include "uia/resources/Cursor.h"

#include "platform/coregraphics/CursorPosition.h"

namespace Qor::UIA {

void Cursor::setCursorPos(const GP::Point& p)
{
    platform::cg::CGWarpMouseCursorPosition({double(p.x), double(p.y)});
}

} // namespace Qor::UIA
