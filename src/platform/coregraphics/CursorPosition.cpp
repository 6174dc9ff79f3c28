/*
 * Keeps the last warped pointer position in one mutex-guarded optional, so warps and reads from
 * different threads never see a half-written point.
 */
#include "platform/coregraphics/CursorPosition.h"

#include <mutex>

namespace platform::cg {

namespace {

std::mutex s_mutex;
std::optional<CGPoint> s_position;

} // namespace

void CGWarpMouseCursorPosition(CGPoint point)
{
    std::lock_guard lock(s_mutex);
    s_position = point;
}

std::optional<CGPoint> warpedCursorPosition()
{
    std::lock_guard lock(s_mutex);
    return s_position;
}

} // namespace platform::cg
