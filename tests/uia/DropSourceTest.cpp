#include "uia/DropSource.h"

#include <gtest/gtest.h>

namespace Qor::UIA {
namespace {

class AlwaysDraggable : public DropSource {
public:
    [[nodiscard]] bool canDragStart(const GP::Point&) const override { return true; }
};

TEST(DropSource, NoMouseEventStartsADragYet)
{
    AlwaysDraggable source;
    for (std::uint32_t id : {1000u, 1001u, 1002u, 1005u, 1099u, 2u, 1100u})
        EXPECT_EQ(source.handleDropSourceMouseEvent(id, nullptr, nullptr), DropSource::eNone) << id;
    source.setDragStartTimeout(250);
    EXPECT_EQ(source.getDragStartTimeout(), 250u);
    EXPECT_TRUE(source.isEnabled());
}

} // namespace
} // namespace Qor::UIA
