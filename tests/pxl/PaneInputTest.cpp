/*
 * Drives a Pane with scripted mouse, key, timer and drag-drop events. It checks which widget
 * receives what, and at which position, through the strings each TestWidget appends to a shared
 * list. Each test builds a fresh Scene, whose constructor lays out a fixed tree and runs one tick,
 * then feeds it events through Pane::onEvent or onDragDropRequest. The PaneInput fixture only
 * swaps the installed StyleLookup for a FakeStyle around each test. Several tests drop their own
 * shared_ptr and then let a widget erase itself from the tree inside its own hook, while the pane
 * is still dispatching.
 */
#include "WidgetFixture.h"

#include "uia/DragEventData.h"
#include "uia/EventIds.h"

#include <memory>

namespace Qor::PXL {
namespace {

using Testing::FakeStyle;
using Testing::TestWidget;
using Strings = std::vector<std::string>;

/// A 200 x 100 pane whose root is never hit itself: boxes a (10, 10) and b (100, 10) of 40 x 30,
/// a disabled box "off" at (10, 60), and "inner" in the disabled box "box" at (100, 60); "top"
/// at (30, 20), inserted before a but over it by z-index.
class Scene {
public:
    // Children are inserted before their size and position are set. The single tick then lays them
    // out, and the record list is emptied afterwards so each script starts with no entries.
    explicit Scene(FakeStyle& style)
    {
        // Values of an earlier scene's widgets would reach new widgets at their addresses.
        style.values.clear();
        root = make("root");
        pane.setSize({200, 100});
        pane.setRoot(root, "root");
        // With a hit test that always answers false, points that fall on no child, such as (180,
        // 95), reach no widget at all.
        root->setHitTest([](const GP::Point&) { return false; });
        top = add(*root, "top", {30, 20}, {20, 20});
        a = add(*root, "a", {10, 10}, {40, 30});
        b = add(*root, "b", {100, 10}, {40, 30});
        off = add(*root, "off", {10, 60}, {40, 30});
        box = add(*root, "box", {100, 60}, {60, 30});
        inner = add(*box, "inner", {5, 5}, {20, 20});
        off->setEnabled(false);
        box->setEnabled(false);
        // top lies wholly inside a's rectangle and was inserted before a. This z-index is what
        // puts it above a for hit testing at (35, 25).
        style.set(*top, "z-index", 1);
        tick();
        input->clear();
    }
    ~Scene() { pane.setRoot(nullptr, ""); }

    // Every widget shares the scene's record list, so one vector holds the events of the whole
    // tree in arrival order.
    std::shared_ptr<TestWidget> make(const std::string& name)
    {
        auto w = std::make_shared<TestWidget>();
        w->name = name;
        w->input = input;
        return w;
    }
    std::shared_ptr<TestWidget> add(Widget& parent, const std::string& name, GP::Point pos, GP::Point size)
    {
        auto w = make(name);
        parent.insertChildWidget(w, name);
        w->setSize(size);
        w->setPos(pos);
        return w;
    }
    // Timers run before update. That order is why a timer set on a widget before it joins the pane
    // needs a second tick to fire. The invalid region is discarded.
    void tick()
    {
        pane.executeTimers();
        GP::Region invalid;
        pane.update(invalid);
    }

    /// One step of a mouse script: p press, d double-click press, r release, m move, g move
    /// with a button held, l leave, w wheel (`value` is the delta).
    struct Step {
        char kind;
        int x;
        int y;
        int value = 1;
    };
    // All three event records get the same position, and value serves as both the button number
    // and the wheel delta. Only the record matching kind is sent, with state 1 for p, 3 for d and
    // 2 for r. An unknown kind fails the current test through FAIL, which also returns from run.
    void run(const Step& s)
    {
        UIA::MouseButtonEventData button;
        UIA::MouseWheelEventData wheel;
        UIA::MouseEventData plain;
        for (UIA::MouseEventData* d : {static_cast<UIA::MouseEventData*>(&button),
                                       static_cast<UIA::MouseEventData*>(&wheel), &plain})
            d->pos = {s.x, s.y};
        button.button = s.value;
        wheel.delta = s.value;
        wheel.axis = 1;
        switch (s.kind) {
        case 'p':
        case 'd':
        case 'r':
            button.state = s.kind == 'p' ? 1 : s.kind == 'd' ? 3 : 2;
            pane.onEvent(UIA::kEventMouseButton, &button);
            break;
        case 'm':
            pane.onEvent(UIA::kEventMouseMove, &plain);
            break;
        case 'g':
            pane.onEvent(UIA::kEventMouseDrag, &plain);
            break;
        case 'l':
            pane.onEvent(UIA::kEventMouseLeave, &plain);
            break;
        case 'w':
            pane.onEvent(UIA::kEventMouseWheel, &wheel);
            break;
        default:
            FAIL() << s.kind;
        }
    }
    // The empty string stands for no hover widget, matching the Row default.
    [[nodiscard]] std::string hoverName() const
    {
        const auto* hover = static_cast<const TestWidget*>(pane.getHoverWidget());
        return hover ? hover->name : "";
    }

    std::shared_ptr<Strings> input = std::make_shared<Strings>();
    Pane pane;
    std::shared_ptr<TestWidget> root, top, a, b, off, box, inner;
};

// Installs a fresh FakeStyle for each test and puts the previously installed lookup back
// afterwards. Scene sets its z-index values on this style.
class PaneInput : public ::testing::Test {
protected:
    void SetUp() override { previous = StyleLookup::install(style); }
    void TearDown() override { StyleLookup::install(previous); }

    std::shared_ptr<FakeStyle> style = std::make_shared<FakeStyle>();
    std::shared_ptr<StyleLookup> previous;
};

TEST_F(PaneInput, MouseScriptsGiveTheirWidgetEvents)
{
    using Step = Scene::Step;
    // expected lists the records in arrival order. hoverAfter is the name of the pane's hover
    // widget after the script, empty when there is none. aFlags is added to a before the first
    // step.
    struct Row {
        const char* name;
        std::vector<Step> steps;
        Strings expected;
        const char* hoverAfter = "";
        std::uint64_t aFlags = 0;
    };
    // Positions in the records are relative to the receiving widget: pointer (20, 20) over a at
    // (10, 10) gives 10,10. Once a is pressed, later records of the gesture stay with a and are
    // still measured from a, so (110, 20) over b gives 100,10.
    const Row rows[] = {
        {"click", {{'p', 20, 20}, {'r', 20, 20}}, {"a 100002 10,10", "a 100008 10,10", "a 100014 10,10"}, "a"},
        {"press on a, release on b", {{'p', 20, 20}, {'r', 110, 20}}, {"a 100002 10,10", "a 100008 100,10"}, "b"},
        {"double click",
         {{'p', 20, 20}, {'r', 20, 20}, {'d', 20, 20}, {'r', 20, 20}},
         {"a 100002 10,10", "a 100008 10,10", "a 100014 10,10", "a 100002 10,10", "a 100020 10,10",
          "a 100008 10,10"},
         "a"},
        {"disabled widget", {{'p', 20, 70}, {'r', 20, 70}}, {}},
        {"disabled parent", {{'p', 110, 70}, {'r', 110, 70}}, {}},
        {"right click", {{'p', 20, 20, 2}, {'r', 20, 20, 2}}, {"a 100003 10,10", "a 100009 10,10", "a 100015 10,10"}, "a"},
        {"side buttons are not ours", {{'p', 20, 20, 8}, {'r', 20, 20, 8}, {'p', 20, 20, 9}}, {}},
        {"button 0 is not ours", {{'p', 20, 20, 0}, {'r', 20, 20, 0}}, {}},
        {"a second press goes to the pressed widget, relative to it",
         {{'p', 20, 20, 1}, {'p', 110, 20, 2}, {'r', 110, 20, 2}},
         {"a 100002 10,10", "a 100003 100,10", "a 100008 100,10", "a 100009 100,10"},
         "b"},
        {"the higher z-index is hit first", {{'p', 35, 25}, {'r', 35, 25}}, {"top 100002 5,5", "top 100008 5,5", "top 100014 5,5"}, "top"},
        {"hover from a to b and out",
         {{'m', 20, 20}, {'m', 25, 20}, {'m', 110, 20}, {'l', 110, 20}},
         {"a 1004 10,10", "a 1002 10,10", "a 1002 15,10", "a 1005 100,10", "b 1004 10,10", "b 1002 10,10",
          "b 1005 10,10"}},
        {"drag stays with the pressed widget",
         {{'p', 20, 20}, {'g', 110, 20}, {'r', 110, 20}},
         {"a 100002 10,10", "a 100026 100,10", "a 100008 100,10"},
         "b"},
        {"hover follows a drag with 0x200",
         {{'p', 20, 20}, {'g', 110, 20}},
         {"a 100002 10,10", "a 100026 100,10"},
         "b",
         Widget::eHoverFollowsPressed},
        {"hover stays without 0x200", {{'p', 20, 20}, {'g', 110, 20}}, {"a 100002 10,10", "a 100026 100,10"}, "a"},
        {"wheel", {{'w', 20, 20, -3000}, {'w', 20, 20, 1500}}, {"a wheel 3 10,10", "a wheel -1 10,10"}},
        {"wheel while a button is held", {{'p', 20, 20}, {'w', 20, 20, -3000}}, {"a 100002 10,10"}, "a"},
        {"nothing under the pointer", {{'p', 180, 95}, {'r', 180, 95}, {'w', 180, 95, 1000}}, {}},
    };
    // Each row runs in a new Scene, so no pressed, hover or focus state carries over between rows.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene(*style);
        scene.a->addFlags(row.aFlags);
        for (const Step& step : row.steps)
            scene.run(step);
        EXPECT_EQ(*scene.input, row.expected);
        EXPECT_EQ(scene.hoverName(), row.hoverAfter);
    }
}

// b is made able to hover, and a tick applies that before the pointer moves. Moving over a, which
// cannot hover, leaves its invalid aspects at 0. Entering b marks it invalid. The tick in between
// lets the last check be about what leaving the pane did to b.
TEST_F(PaneInput, HoverInvalidatesOnlyWidgetsThatCanHover)
{
    Scene scene(*style);
    scene.b->setCanOver(true);
    scene.tick();
    scene.run({'m', 20, 20});
    EXPECT_EQ(scene.a->getInvalidAspects(), 0u);
    scene.run({'m', 110, 20});
    EXPECT_NE(scene.b->getInvalidAspects(), 0u);
    scene.tick();
    scene.run({'l', 110, 20});
    EXPECT_NE(scene.b->getInvalidAspects(), 0u) << "its hover look goes";
    EXPECT_EQ(scene.pane.getHoverWidget(), nullptr);
    EXPECT_EQ(scene.pane.getEnteredWidget(), nullptr);
}

// Widget a takes itself out of the tree when its left button is released.
void removeAOnItsOwnRelease(Scene& scene)
{
    // The hook runs for every mouse record of a, but only the id one above eWidgetButtonUp erases
    // a from root. That id arrives while the pane is still inside the release dispatch. The lambda
    // holds scene by reference, so scene must outlive a.
    scene.a->onMouseHook = [&scene](TestWidget& w, std::uint32_t id) {
        if (id == eWidgetButtonUp + 1) {
            const auto& siblings = scene.root->getChildren();
            scene.root->eraseChild(std::find(siblings.begin(), siblings.end(), w.shared_from_this()));
        }
    };
}

// The test drops its own pointer, so the tree owns a alone and the erase destroys it mid-dispatch.
// After left press, right press and left release on a, the release is recorded. The third record
// the plain click row shows never comes, and the pressed and hover widgets are cleared. A later
// press on b still gets its record.
TEST_F(PaneInput, AWidgetRemovedByItsOwnReleaseGetsNoClick)
{
    Scene scene(*style);
    std::weak_ptr<TestWidget> gone = scene.a;
    removeAOnItsOwnRelease(scene);
    scene.a.reset();
    scene.run({'p', 20, 20});
    scene.run({'p', 20, 20, 2});
    scene.run({'r', 20, 20});
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(*scene.input, (Strings{"a 100002 10,10", "a 100003 10,10", "a 100008 10,10"}));
    EXPECT_EQ(scene.pane.getPressedWidget(), nullptr);
    EXPECT_EQ(scene.pane.getHoverWidget(), nullptr);
    scene.run({'p', 110, 20});
    EXPECT_EQ(scene.input->back(), "b 100002 10,10") << "the pane goes on working";
}

TEST_F(PaneInput, APressedWidgetRemovedByItsReleaseOverAnotherWidgetGetsNoMore)
{
    // Only the pane's pressed widget refers to it while the pointer is over b.
    Scene scene(*style);
    std::weak_ptr<TestWidget> gone = scene.a;
    removeAOnItsOwnRelease(scene);
    scene.a.reset();
    scene.run({'p', 20, 20});
    // The right press at (110, 20) goes to the already pressed a, measured from a as 100,10. The
    // release over b goes to a as well.
    scene.run({'p', 110, 20, 2});
    scene.run({'r', 110, 20});
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(*scene.input, (Strings{"a 100002 10,10", "a 100003 100,10", "a 100008 100,10"}));
    EXPECT_EQ(scene.pane.getPressedWidget(), nullptr);
}

// setTimer(n) fires after n ticks and only once, and setTimer(0) replaces top's pending count so
// it never fires. Trace: a, set to 1, fires on the first tick; b, set to 3, fires on the third.
TEST_F(PaneInput, TimersCountTicksFireOnceAndSurviveRemoval)
{
    Scene scene(*style);
    scene.a->setTimer(1);
    scene.b->setTimer(3);
    scene.top->setTimer(2);
    scene.top->setTimer(0); // cancelled
    scene.tick();
    EXPECT_EQ(*scene.input, Strings{"a timer"});
    scene.tick();
    EXPECT_EQ(*scene.input, Strings{"a timer"}) << "one-shot";
    scene.tick();
    EXPECT_EQ(*scene.input, (Strings{"a timer", "b timer"}));

    // Re-armed inside onTimer it fires every tick; removed inside its own onTimer it is never
    // touched again, nor is a widget with a live timer that it takes along; the other entries
    // go on.
    int fired = 0;
    std::weak_ptr<TestWidget> gone = scene.a;
    std::weak_ptr<TestWidget> alsoGone = scene.top;
    // Trace of the five ticks: ticks 1 and 2 fire a and re-arm it. Tick 3 fires a a third time,
    // which erases top (its count of 5 still pending) and then a itself. Tick 4 fires b, and tick
    // 5 finds no entry left. top is found through alsoGone.lock() because the test's pointer is
    // dropped below.
    scene.a->onTimerHook = [&](TestWidget& w) {
        if (++fired < 3) {
            w.setTimer(1);
            return;
        }
        const auto& siblings = scene.root->getChildren();
        scene.root->eraseChild(std::find(siblings.begin(), siblings.end(), alsoGone.lock()));
        scene.root->eraseChild(std::find(siblings.begin(), siblings.end(), w.shared_from_this()));
    };
    scene.a->setTimer(1);
    scene.b->setTimer(4);
    scene.top->setTimer(5);
    // Dropping the test's pointers leaves the tree as sole owner, so the expired checks show the
    // erases destroyed both widgets.
    scene.a.reset();
    scene.top.reset();
    scene.input->clear();
    for (int i = 0; i < 5; ++i)
        scene.tick();
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(alsoGone.expired());
    EXPECT_EQ(*scene.input, (Strings{"a timer", "a timer", "a timer", "b timer"}));

    // An inactive widget keeps its count and fires once it is back.
    scene.input->clear();
    // b's count of 2 drops to 1 on this tick. The two ticks while b is inactive leave it at 1, and
    // the first tick after reactivation fires it.
    scene.b->setTimer(2);
    scene.tick();
    scene.b->setActive(false);
    scene.tick();
    scene.tick();
    EXPECT_TRUE(scene.input->empty());
    scene.b->setActive(true);
    scene.tick();
    EXPECT_EQ(*scene.input, Strings{"b timer"});
    EXPECT_EQ(scene.pane.getCommonTimeInterval(eCommonTimeInterval3), 10);
    EXPECT_EQ(scene.pane.getCommonTimeInterval(eButtonRepeatDelay), 5);
}

TEST_F(PaneInput, ATimerSetOutsideAPaneWaitsForTheFirstLayout)
{
    Scene scene(*style);
    auto late = scene.make("late");
    late->setTimer(1);
    scene.root->insertChildWidget(late, "late");
    scene.tick(); // timers run before the layout registers the pending count
    EXPECT_TRUE(scene.input->empty());
    // The count registered by the first tick's layout is used up by this tick's timers.
    scene.tick();
    EXPECT_EQ(*scene.input, Strings{"late timer"});
}

// A TestWidget with takesKeys set takes the key, and only then does onEvent return true.
TEST_F(PaneInput, KeysFollowTheFocusChainOfActiveWidgets)
{
    Scene scene(*style);
    scene.a->addFlags(Widget::eFocusable);
    UIA::KeyEventData key;
    EXPECT_FALSE(scene.pane.onEvent(UIA::kEventKeyDown, &key)) << "no focus yet";
    // A press and release on the focusable a give it the focus.
    scene.run({'p', 20, 20});
    scene.run({'r', 20, 20});
    ASSERT_EQ(scene.pane.getFocusWidget(), scene.a.get());
    scene.input->clear();
    scene.a->takesKeys = true;
    EXPECT_TRUE(scene.pane.onEvent(UIA::kEventKeyDown, &key));
    EXPECT_EQ(*scene.input, Strings{"a key"});

    // Without a focusable parent a plain pane keeps the focus widget when it is deactivated;
    // keys skip it.
    scene.a->setActive(false);
    scene.tick();
    ASSERT_EQ(scene.pane.getFocusWidget(), scene.a.get());
    scene.input->clear();
    EXPECT_FALSE(scene.pane.onEvent(UIA::kEventKeyDown, &key));
    EXPECT_TRUE(scene.input->empty());

    // From the focus widget upward, through focusable widgets only.
    scene.root->addFlags(Widget::eFocusable);
    scene.b->addFlags(Widget::eFocusable);
    // A press alone moves the focus to b. Neither b nor root takes keys, so b records the key,
    // then root on the way up, and onEvent returns false.
    scene.run({'p', 110, 20});
    ASSERT_EQ(scene.pane.getFocusWidget(), scene.b.get());
    scene.input->clear();
    EXPECT_FALSE(scene.pane.onEvent(UIA::kEventKeyDown, &key));
    EXPECT_EQ(*scene.input, (Strings{"b key", "root key"}));
    // With key focus disallowed, no widget is offered the key at all.
    scene.pane.setKeyFocusAllowed(false);
    scene.input->clear();
    EXPECT_FALSE(scene.pane.onEvent(UIA::kEventKeyDown, &key));
    EXPECT_TRUE(scene.input->empty());
}

// b is a text-input widget but not focusable. The press therefore makes b the input widget while
// the focus goes to root. The key reaches b first, and since b takes it, root never sees it.
TEST_F(PaneInput, TextInputWidgetsTakeKeysFirst)
{
    Scene scene(*style);
    scene.b->addFlags(Widget::eTextInput);
    scene.b->takesKeys = true;
    scene.root->addFlags(Widget::eFocusable);
    scene.run({'p', 110, 20});
    EXPECT_EQ(scene.pane.getInputWidget(), scene.b.get());
    EXPECT_EQ(scene.pane.getFocusWidget(), scene.root.get()) << "the nearest focusable upward";
    scene.input->clear();
    UIA::KeyEventData key;
    EXPECT_TRUE(scene.pane.onEvent(UIA::kEventKeyDown, &key));
    EXPECT_EQ(*scene.input, Strings{"b key"});
}

// handler builds a request handler that records its widget's name and the position it received,
// then answers accept. (20, 25) falls in a at (10, 10), which sees 10,15 and refuses. The request
// then goes up to root, which sees the pane position 20,25 and accepts. The position is put back
// afterwards and kept as the last mouse position.
TEST_F(PaneInput, DragRequestsWalkUpFromTheTargetRelativeToEachWidget)
{
    Scene scene(*style);
    Strings offered;
    const auto handler = [&](const std::string& name, bool accept) {
        auto h = std::make_shared<DragDropEventTarget::Handler>();
        h->request = [&offered, name, accept](UIA::DragDropRequestEventData* d) {
            offered.push_back(name + " " + std::to_string(d->pos.x) + "," + std::to_string(d->pos.y));
            return accept;
        };
        return h;
    };
    scene.a->addRequestHandler(handler("a", false));
    scene.root->addRequestHandler(handler("root", true));
    UIA::DragDropRequestEventData request;
    request.pos = {20, 25};
    EXPECT_TRUE(scene.pane.onDragDropRequest(&request));
    EXPECT_EQ(offered, (Strings{"a 10,15", "root 20,25"}));
    EXPECT_EQ(request.pos, (GP::Point{20, 25})) << "restored";
    EXPECT_EQ(scene.pane.getLastMousePos(), (GP::Point{20, 25}));

    offered.clear();
    request.pos = {190, 95}; // the root alone, which refuses to be hit
    EXPECT_FALSE(scene.pane.onDragDropRequest(&request));
    EXPECT_TRUE(offered.empty());
}

} // namespace
} // namespace Qor::PXL
