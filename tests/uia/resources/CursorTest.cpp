/*
 * Checks that Cursor::setCursorPos passes its integer coordinates, a negative one included, to the
 * platform pointer warp as the same values in doubles.
 */
#include "uia/resources/Cursor.h"

#include "platform/coregraphics/CursorPosition.h"

#include <gtest/gtest.h>

namespace Qor::UIA {
namespace {

TEST(Cursor, SetCursorPosWarpsThePointer)
{
    Cursor::setCursorPos({120, -7});
    const auto position = platform::cg::warpedCursorPosition();
    ASSERT_TRUE(position);
    EXPECT_EQ(*position, (platform::cg::CGPoint{120.0, -7.0}));
}

} // namespace
} // namespace Qor::UIA
