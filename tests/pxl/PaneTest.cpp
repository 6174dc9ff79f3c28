/*
 * Exercises the life of widgets in a Pane: activation, and the show and hide events each
 * TestWidget records. It also covers replacing the root, erasing, moving and clearing children,
 * overlays dropped on resize, the pane's own destruction, and repaint requests from other threads.
 * Ownership is checked through weak_ptr. A test drops its own shared_ptr so the tree or the pane
 * holds the last reference, then expects the widget gone after the operation.
 */
#include "WidgetFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace Qor::PXL {
namespace {

using Testing::TestWidget;
using Testing::WidgetFixture;

// Counts the occurrences of e in the records, so a test can demand exactly one show or hide per
// widget.
std::size_t count(const std::vector<std::string>& events, const std::string& e)
{
    return std::size_t(std::count(events.begin(), events.end(), e));
}

TEST_F(WidgetFixture, ActivationShowsEachWidgetOnce)
{
    auto a = addChild(*root, "a");
    auto b = addChild(*a, "b");
    update();
    EXPECT_EQ(count(*events, "show a"), 1u);
    EXPECT_EQ(count(*events, "show b"), 1u);
    EXPECT_TRUE(b->hasFlags(Widget::eActivated));
    EXPECT_EQ(b->getPane(), &pane);
}

// root.reset() leaves the pane as the only owner of the old root. setRoot then has to hide both
// widgets once, clear the hover and pressed widgets that pointed at the child, and release the old
// tree. The fixture's root is set to next at the end so TearDown detaches the live root.
TEST_F(WidgetFixture, ReplacingARootThePaneHeldAloneDetachesItWhole)
{
    std::weak_ptr<TestWidget> oldRoot = root;
    std::weak_ptr<TestWidget> oldChild = addChild(*root, "child");
    update();
    pane.setOver(oldChild.lock());
    pane.setDown(oldChild.lock());
    root.reset();

    auto next = make("next");
    pane.setRoot(next, "next");
    EXPECT_TRUE(oldRoot.expired()) << "released once the detach was over";
    EXPECT_TRUE(oldChild.expired());
    EXPECT_EQ(count(*events, "hide root"), 1u);
    EXPECT_EQ(count(*events, "hide child"), 1u);
    EXPECT_EQ(pane.getHoverWidget(), nullptr);
    EXPECT_EQ(pane.getPressedWidget(), nullptr);
    EXPECT_EQ(pane.getRoot(), next);
    EXPECT_EQ(next->getPane(), &pane);
    root = next;
}

TEST_F(WidgetFixture, SettingTheCurrentRootAgainKeepsIt)
{
    update();
    // Passing the current root keeps the same widget and only renames its id.
    pane.setRoot(pane.getRoot(), "again");
    EXPECT_EQ(pane.getRoot(), root);
    EXPECT_EQ(root->getId().string(), "again");
}

TEST_F(WidgetFixture, ErasingAChildTheTreeHeldAloneForgetsItInThePane)
{
    std::weak_ptr<TestWidget> child = addChild(*root, "child");
    std::weak_ptr<TestWidget> grandchild = addChild(*child.lock(), "grandchild");
    update();
    pane.setOver(grandchild.lock());
    grandchild.lock()->setTimer(2);
    ASSERT_EQ(pane.getTimerEntry(*grandchild.lock()), 2);

    // eraseChild answers true for a real child and false for end(). The erased grandchild had a
    // pending timer and was the hover widget; both widgets are destroyed and the hover slot is
    // cleared.
    EXPECT_TRUE(root->eraseChild(root->getChildren().begin()));
    EXPECT_FALSE(root->eraseChild(root->getChildren().end()));
    EXPECT_TRUE(child.expired());
    EXPECT_TRUE(grandchild.expired());
    EXPECT_EQ(pane.getHoverWidget(), nullptr);
    EXPECT_EQ(count(*events, "hide child"), 1u);
    EXPECT_EQ(count(*events, "hide grandchild"), 1u);
    EXPECT_TRUE(root->getChildren().empty());
}

TEST_F(WidgetFixture, MovingAChildToAnotherParentKeepsItAlive)
{
    auto a = addChild(*root, "a");
    auto b = addChild(*root, "b");
    std::weak_ptr<TestWidget> moved = addChild(*a, "moved");
    update();
    // The reference handed over is the old parent's own entry.
    b->insertChildWidget(a->getChildren().front(), "moved");
    // Still alive after its entry in a was erased, so the move held its own reference across the
    // removal.
    ASSERT_FALSE(moved.expired());
    EXPECT_EQ(moved.lock()->getParent(), b.get());
    EXPECT_TRUE(a->getChildren().empty());
    ASSERT_EQ(b->getChildren().size(), 1u);
}

TEST_F(WidgetFixture, ClearingChildrenCorrectsThePostPaintCounts)
{
    auto box = addChild(*root, "box");
    auto wants = make("wants");
    wants->addFlags(Widget::eWantsPostPaintAlign);
    box->insertChildWidget(wants, "wants");
    auto deeper = make("deeper");
    deeper->addFlags(Widget::eWantsPostPaintAlign);
    wants->insertChildWidget(deeper, "deeper");
    // The counts add up the tree: deeper counts for wants, box and root, and wants counts for box
    // and root. That gives 2 for root and box and 1 for wants. Clearing wants' children takes
    // deeper's 1 off each ancestor.
    EXPECT_EQ(root->getPostPaintAlignCount(), 2);
    EXPECT_EQ(box->getPostPaintAlignCount(), 2);
    EXPECT_EQ(wants->getPostPaintAlignCount(), 1);

    wants->clearChildren();
    EXPECT_EQ(root->getPostPaintAlignCount(), 1);
    box->clearChildren();
    EXPECT_EQ(root->getPostPaintAlignCount(), 0);
    EXPECT_EQ(box->getPostPaintAlignCount(), 0);
    EXPECT_EQ(count(*events, "hide deeper"), 1u);
    EXPECT_EQ(count(*events, "hide wants"), 1u);
}

TEST_F(WidgetFixture, ResizingThePaneRemovesOverlaysThatAreChildren)
{
    std::vector<bool> shown;
    pane.m_overlaysShown.connect([&](bool on) { shown.push_back(on); });
    std::weak_ptr<TestWidget> overlay = addChild(*root, "overlay");
    auto loose = make("loose");
    update();
    pane.addOverlayWidget(overlay.lock());
    pane.addOverlayWidget(loose);
    // The resize removes both overlays. The one that is a child of root is also erased from root,
    // which held its last reference. m_overlaysShown reports true when overlays appeared and false
    // when they went.
    pane.setSize({300, 200});
    EXPECT_TRUE(pane.getOverlays().empty());
    EXPECT_TRUE(overlay.expired()) << "erased from its parent, which held it last";
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(root->getSize().x, 300);
}

TEST_F(WidgetFixture, DestroyingThePaneLeavesNoWidgetPointingAtIt)
{
    auto pane2 = std::make_unique<Pane>();
    auto other = make("other");
    auto child = addChild(*other, "child");
    pane2->setRoot(other, "other");
    ASSERT_EQ(child->getPane(), pane2.get());
    // Destroying the pane clears the pane pointer throughout its tree but sends no hide events.
    pane2.reset();
    EXPECT_EQ(other->getPane(), nullptr);
    EXPECT_EQ(child->getPane(), nullptr);
    EXPECT_EQ(count(*events, "hide child"), 0u) << "no notifications from a pane going away";
}

TEST_F(WidgetFixture, DeactivatingABranchHidesEachWidgetOnce)
{
    auto box = addChild(*root, "box");
    auto inner = addChild(*box, "inner");
    update();
    box->setActive(false);
    update();
    EXPECT_EQ(count(*events, "hide box"), 1u);
    EXPECT_EQ(count(*events, "hide inner"), 1u);
    EXPECT_FALSE(inner->hasFlags(Widget::eActivated));
    // Activating again shows inner a second time; the count of 2 includes the first activation.
    box->setActive(true);
    update();
    EXPECT_EQ(count(*events, "show inner"), 2u);
}

// Eight workers each invalidate their own 10 x 10 leaf 200 times, while the main thread keeps
// running update and merging each invalid region into seen. After the join, a last update catches
// what the final requests left. Every leaf rectangle must then be covered by the union, and one
// more update finds nothing left.
TEST_F(WidgetFixture, RepaintsRequestedFromOtherThreadsAllReachARegion)
{
    std::vector<std::shared_ptr<TestWidget>> leaves;
    for (int i = 0; i < 8; ++i) {
        auto leaf = addChild(*root, "leaf" + std::to_string(i), {10, 10});
        leaf->setPos({i * 20, 0});
        leaves.push_back(leaf);
    }
    update();

    std::atomic<int> running{int(leaves.size())};
    std::vector<std::thread> workers;
    for (auto& leaf : leaves)
        workers.emplace_back([&running, w = leaf.get()] {
            for (int n = 0; n < 200; ++n)
                w->setInvalid(0);
            running.fetch_sub(1);
        });
    GP::Region seen;
    while (running.load() > 0) {
        const GP::Region invalid = update();
        GP::Region::add(seen, seen, invalid);
    }
    for (auto& worker : workers)
        worker.join();
    const GP::Region last = update();
    GP::Region::add(seen, seen, last);
    for (int i = 0; i < int(leaves.size()); ++i)
        EXPECT_EQ(seen.testRect({i * 20, 0, i * 20 + 10, 10}), 0) << i;
    EXPECT_TRUE(update().isEmpty());
}

} // namespace
} // namespace Qor::PXL

