/*
 * Feeds DropSource::handleDropSourceMouseEvent one event at a time, each on a fresh detector, to
 * show that no event starts a drag alone: a left-button press moves it to eTracking, and every
 * other event returns eNone. It also checks that a call with no event record returns eNone for
 * every id, and that the drag-start timeout reads back as set.
 */
#include "uia/DropSource.h"

#include "uia/EventData.h"
#include "uia/EventIds.h"

#include <gtest/gtest.h>

namespace Qor::UIA {
namespace {

// Accepts every position, so only the event sequence decides the result.
class AlwaysDraggable : public DropSource {
public:
    [[nodiscard]] bool canDragStart(const GP::Point&) const override { return true; }
};

TEST(DropSource, NoSingleMouseEventStartsADrag)
{
    // Each event comes alone to a detector that saw no press; the records are real ones, far
    // from where any press would have been.
    struct tCase {
        const char* name;
        std::uint32_t id;
        std::int32_t button;
        std::int32_t state;
        std::int32_t expected;
    };
    const tCase cases[] = {
        {"a left press may become a drag", kEventMouseButton, 1, 1, DropSource::eTracking},
        {"a right press never does", kEventMouseButton, 2, 1, DropSource::eNone},
        {"nor a release", kEventMouseButton, 1, 2, DropSource::eNone},
        {"nor a double click", kEventMouseButton, 1, 3, DropSource::eNone},
        {"a move far away without a press", kEventMouseMove, 0, 0, DropSource::eNone},
        {"a drag far away without a press", kEventMouseDrag, 1, 0, DropSource::eNone},
        {"leaving", kEventMouseLeave, 0, 0, DropSource::eNone},
        {"the last mouse id", 1099, 0, 0, DropSource::eNone},
        {"a timer", kEventTimer, 0, 0, DropSource::eNone},
        {"a key", kEventKeyDown, 0, 0, DropSource::eNone},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        AlwaysDraggable source;
        MouseButtonEventData data;
        // Far from any press position; with no press seen, a move or drag there has nothing to
        // start from.
        data.pos = {400, 300};
        data.button = c.button;
        data.state = c.state;
        EXPECT_EQ(source.handleDropSourceMouseEvent(c.id, &data, nullptr), c.expected);
        // A second fresh detector is used because the first may now be tracking after a left
        // press.
        AlwaysDraggable without;
        EXPECT_EQ(without.handleDropSourceMouseEvent(c.id, nullptr, nullptr), DropSource::eNone) << "no record";
    }
    AlwaysDraggable source;
    source.setDragStartTimeout(250);
    EXPECT_EQ(source.getDragStartTimeout(), 250u);
    // A new source starts out enabled.
    EXPECT_TRUE(source.isEnabled());
}

} // namespace
} // namespace Qor::UIA
