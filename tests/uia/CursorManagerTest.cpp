/*
 * Checks the cursor manager's standard cursor table against the fake AppKit cursor shapes: the
 * shape behind each index, that init and deInit balance, and that cursors set go to the display in
 * order. TearDown always calls deInit, so each test starts uninitialised.
 */
#include "UiaFixture.h"

#include "platform/appkit/Cursor.h"
#include "uia/CursorManager.h"

namespace {

using namespace appkit_test;
using Qor::UIA::CursorManager;

class CursorManagerTest : public AppKitTest {
protected:
    void TearDown() override
    {
        CursorManager::deInit();
        AppKitTest::TearDown();
    }
};

TEST_F(CursorManagerTest, StandardCursorsByNumber)
{
    CursorManager::init();
    const struct {
        int index;
        const char* shape;
    } cases[] = {{0, "arrow"},  {1, "crosshair"}, {2, "openHand"}, {3, "IBeam"},        {5, "crosshair"},
                 {7, "resizeUpDown"}, {9, "resizeLeftRight"}, {10, "resizeUp"}, {11, "arrow"},
                 {13, "pointingHand"}, {14, "closedHand"}, {15, "dragCopy"}, {16, "dragLink"}};
    for (const auto& c : cases) {
        ASSERT_NE(CursorManager::getStdCursor(c.index), nullptr) << c.index;
        EXPECT_EQ(Cursor::shape(static_cast<id>(CursorManager::getStdCursor(c.index))).name, c.shape) << c.index;
    }
    const CursorShape& blank = Cursor::shape(static_cast<id>(CursorManager::getStdCursor(12)));
    EXPECT_EQ(blank.name, "");
    EXPECT_EQ(blank.width, 16);
    EXPECT_EQ(blank.height, 16);
    // The blank cursor is 16 x 16, that is 256 pixels, all zero.
    EXPECT_EQ(blank.pixels, std::vector<std::uint32_t>(256, 0u));
    EXPECT_EQ(CursorManager::getStdCursor(17), nullptr);
}

TEST_F(CursorManagerTest, InitAndDeInitLeaveTheListAsBefore)
{
    const std::size_t before = CursorManager::cursors().size();
    const std::int32_t registrations = CursorManager::registrationCount();
    CursorManager::init();
    // A second init changes nothing: the list grows by kStdCursorCount once and the registration
    // count by one.
    CursorManager::init(); // once only
    EXPECT_EQ(CursorManager::cursors().size(), before + CursorManager::kStdCursorCount);
    EXPECT_EQ(CursorManager::registrationCount(), registrations + 1);
    id blank = static_cast<id>(CursorManager::getStdCursor(CursorManager::kBlankCursor));
    // An extra retain keeps the blank cursor alive past deInit, so its count can be read and the
    // single release confirmed; the test then drops its own retain.
    objc::retain(blank);
    const auto held = objc::retainCount(blank);
    CursorManager::deInit();
    EXPECT_EQ(objc::retainCount(blank), held - 1); // released once
    objc::release(blank);
    EXPECT_EQ(CursorManager::cursors().size(), before);
    EXPECT_EQ(CursorManager::registrationCount(), registrations);
    EXPECT_FALSE(CursorManager::isInited());
}

TEST_F(CursorManagerTest, SetSystemCursorGoesToTheDisplay)
{
    CursorManager::init();
    CursorManager::setSystemCursor(CursorManager::getStdCursor(3));
    CursorManager::setSystemCursor(nullptr);
    CursorManager::setSystemCursor(CursorManager::getStdCursor(13));
    CursorManager::resetSystemCursor();
    std::vector<std::string> shown;
    for (const CursorShape& c : display().cursors())
        shown.push_back(c.name);
    // A null cursor and resetSystemCursor both show the arrow.
    EXPECT_EQ(shown, (std::vector<std::string>{"IBeam", "arrow", "pointingHand", "arrow"}));
}

} // namespace
