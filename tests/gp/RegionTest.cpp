/*
 * Checks Region against RegionOracle, a pixel model, by running random sequences of unions,
 * intersections, fast adds, moves, copies and hand-overs on four models. After every step it
 * compares each region's form, pixels, rectangle test and clipped iteration with the model. Each
 * Model pairs a Region with the oracle that must hold the same pixels, plus a flag telling
 * checkRegionForm whether the merged form is still required. addFast clears that flag, and add and
 * intersect pass it on. Fixed cases then pin down canonical forms, addFast merging, aliased
 * operands, testRect answers, single-region iteration, pool balance across threads and use after
 * the last deInit.
 */
#include "gp/Region.h"

#include "gp/RegionOracle.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <thread>
#include <vector>

namespace {

using Qor::GP::Point;
using Qor::GP::Rect;
using Qor::GP::Region;
using Qor::GP::Testing::checkRegionForm;
using Qor::GP::Testing::RegionOracle;

// Builds a region by uniting the rectangles one at a time, with r as both destination and first
// operand, so every result has the form add produces rather than addFast's.
Region regionOf(std::initializer_list<Rect> rects)
{
    Region r;
    for (const Rect& rect : rects)
        Region::add(r, r, Region(rect));
    return r;
}

/// The rectangles of a region, a single one held without items included.
std::vector<Rect> itemsOf(const Region& region)
{
    std::vector<Rect> out;
    // An empty region has no first item and gives an empty vector, so empty regions of either kind
    // compare equal as plain vectors.
    if (!region.first() && !region.isEmpty())
        out.push_back(region.extents());
    for (const Region::Item* p = region.first(); p; p = p->next)
        out.push_back(p->value);
    return out;
}

// One slot of the workload; after each step the region and oracle must hold the same pixels, and
// coalesced says how strict the form check is.
struct Model {
    Region region;
    RegionOracle oracle;
    bool coalesced = true; // false once addFast shaped it
};

class RegionWorkload {
public:
    explicit RegionWorkload(unsigned seed) : m_rng(seed) {}

    Rect randomRect()
    {
        // About one call in twelve gives a zero-width rectangle, so empty operands reach every
        // operation.
        if (pick(12) == 0)
            return {5, 5, 5, 9}; // empty
        // Corners fall in -4..44 and sizes in 1..20, so an edge can reach 64, e.g. left 44 plus
        // width 20; the spans overlap often enough to build many bands.
        const int l = range(-4, 44), t = range(-4, 44);
        return {l, t, l + range(1, 20), t + range(1, 20)};
    }
    // Draws uniformly from 0..n-1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    /// One random operation on the models; returns its name for failure messages.
    const char* step(std::array<Model, 4>& m)
    {
        // res, a and b are drawn independently and may be the same model, which drives the aliased
        // paths of add and intersect.
        Model& res = m[pick(4)];
        const Model& a = m[pick(4)];
        const Model& b = m[pick(4)];
        const Rect rect = randomRect();
        switch (pick(9)) {
        case 0: {
            // The oracle result and the flag are computed from a and b before the region call,
            // because res may be a or b and its old values would be overwritten first.
            RegionOracle o = a.oracle;
            o.unite(b.oracle);
            const bool c = a.coalesced && b.coalesced;
            Region::add(res.region, a.region, b.region);
            res.oracle = o;
            res.coalesced = c;
            return "add";
        }
        case 1: {
            RegionOracle o = a.oracle;
            o.intersect(b.oracle);
            const bool c = a.coalesced && b.coalesced;
            Region::intersect(res.region, a.region, b.region);
            res.oracle = o;
            res.coalesced = c;
            return "intersect";
        }
        // The coalesced flag is left as it was, so intersecting with a rectangle must keep a
        // merged region merged.
        case 2:
            res.region.intersect(rect);
            res.oracle.intersectRect(rect);
            return "intersect rect";
        // Two of the nine cases lead here, so addFast runs about twice as often as any other
        // operation; from then on only the looser form is required.
        case 3:
        case 4:
            res.region.addFast(rect);
            res.oracle.addRect(rect);
            res.coalesced = false;
            return "addFast";
        case 5: {
            // The move is skipped when inGrid rejects the moved extents, so region and oracle
            // never drift apart on pixels the oracle cannot hold.
            const int dx = range(-3, 3), dy = range(-3, 3);
            if (!RegionOracle::inGrid(res.region.extents().movedBy(dx, dy)))
                return "moveBy (skipped)";
            res.region.moveBy(dx, dy);
            res.oracle.moveBy(dx, dy);
            return "moveBy";
        }
        case 6:
            // When a and res are the same model, all three assignments leave it as it was.
            a.region.copyTo(res.region);
            res.oracle = a.oracle;
            res.coalesced = a.coalesced;
            return "copyTo";
        case 7: {
            Model& from = m[pick(4)];
            // A hand-over to itself is skipped, since the lines below would then clear the oracle
            // of the region that kept its content.
            if (&from == &res)
                return "expropriate (self)";
            res.region.expropriate(from.region);
            res.oracle = from.oracle;
            res.coalesced = from.coalesced;
            // After expropriate the source region must be empty and in merged form, which the
            // cleared oracle and the reset flag record.
            from.oracle.clear();
            from.coalesced = true;
            return "expropriate";
        }
        // Pick 8 replaces res with one rectangle, possibly the empty one; a single rectangle is in
        // merged form by construction.
        default:
            res.region = Region(rect);
            res.oracle.clear();
            res.oracle.addRect(rect);
            res.coalesced = true;
            return "assign";
        }
    }

private:
    std::mt19937 m_rng;
};

// Walks const_intersector over the region clipped to rect. It checks that each piece is non-empty
// and lies in rect, that the pieces cover exactly the oracle's pixels inside rect, and that they
// do not overlap.
void expectIterationMatches(const Region& region, const RegionOracle& oracle, const Rect& rect, const Point& offset)
{
    RegionOracle pieces;
    int area = 0;
    // Pieces come back shifted by minus the offset: region {2,2,8,8} clipped to {4,0,20,5} is
    // {4,2,8,5}, and offset (1,1) yields {3,1,7,4}. Adding the offset back restores region
    // coordinates.
    for (Region::const_intersector it(&region, rect, offset); !it.atEnd(); ++it) {
        const Rect piece = it.piece().movedBy(offset.x, offset.y);
        ASSERT_FALSE(piece.isEmpty());
        ASSERT_TRUE(rect.contains(piece)) << piece << " outside " << rect;
        pieces.addRect(piece);
        area += piece.width() * piece.height();
    }
    RegionOracle expected = oracle;
    expected.intersectRect(rect);
    EXPECT_TRUE(pieces == expected) << "pieces differ from region within " << rect;
    int expectedArea = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            expectedArea += expected.test(x, y) ? 1 : 0;
    // The union of the pieces can match while pieces overlap, so the areas are summed too: two 2x2
    // pieces sharing one pixel sum to 8 against 7 counted pixels.
    EXPECT_EQ(area, expectedArea) << "pieces overlap";
}

// Six seeds of 1500 steps each check every model after each step, then probe one random model with
// testRect and iteration at a random offset.
TEST(Region, RandomOperationsMatchBitmapOracle)
{
    std::int32_t mostItems = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        RegionWorkload work(seed);
        std::array<Model, 4> models;
        for (int i = 0; i < 1500; ++i) {
            const char* what = work.step(models);
            for (std::size_t k = 0; k < models.size(); ++k) {
                const Model& m = models[k];
                const std::string fault = checkRegionForm(m.region, m.coalesced);
                // The message carries seed, step, operation and model index, so a failure can be
                // replayed with the same seed.
                ASSERT_EQ(fault, "") << "seed " << seed << " step " << i << " after " << what << ", region " << k;
                ASSERT_TRUE(RegionOracle::of(m.region) == m.oracle)
                    << "seed " << seed << " step " << i << " after " << what << ", region " << k;
                // Tracks the largest item count seen, so the final check shows the workload
                // actually built complex regions.
                mostItems = std::max(mostItems, m.region.count());
            }
            const Model& probe = models[static_cast<std::size_t>(work.pick(4))];
            const Rect rect = work.randomRect();
            ASSERT_EQ(probe.region.testRect(rect), probe.oracle.expectedTest(rect))
                << "seed " << seed << " step " << i << " rect " << rect;
            expectIterationMatches(probe.region, probe.oracle, rect, {work.range(-5, 5), work.range(-5, 5)});
        }
    }
    EXPECT_GT(mostItems, 20) << "the workload should build regions of many bands";
}

TEST(Region, CanonicalForms)
{
    // Touching in the same rows: one item.
    EXPECT_EQ(itemsOf(regionOf({{0, 0, 4, 4}, {4, 0, 8, 4}})), (std::vector<Rect>{{0, 0, 8, 4}}));
    // Identical rows in touching bands: one band.
    const Region rows = regionOf({{0, 0, 2, 2}, {4, 0, 6, 2}, {0, 2, 2, 5}, {4, 2, 6, 5}});
    // Four rectangles in two bands whose column spans are equal collapse into two tall items.
    EXPECT_EQ(itemsOf(rows), (std::vector<Rect>{{0, 0, 2, 5}, {4, 0, 6, 5}}));
    // Two singles that only touch: empty, with zero extents.
    Region touching;
    Region::intersect(touching, Region({0, 0, 4, 4}), Region({4, 0, 8, 4}));
    EXPECT_TRUE(touching.isEmpty());
    // An empty result carries all-zero extents, not the shared edge of its operands.
    EXPECT_EQ(touching.extents(), Rect{});
    // A region from an empty rectangle is empty and outside of everything.
    const Region none(Rect{3, 3, 3, 8});
    EXPECT_TRUE(none.isEmpty());
    // testRect answers 1 when nothing overlaps, as for the touching and empty cases in
    // TestRectEdges.
    EXPECT_EQ(none.testRect({0, 0, 10, 10}), 1);
    // Moving an empty region keeps zero extents.
    Region moved;
    moved.moveBy(5, 7);
    EXPECT_EQ(moved.extents(), Rect{});
}

// addFast of an already covered rectangle must leave the items as they are. A rectangle spanning
// the gap between two bands adds only its uncovered part.
TEST(Region, AddFastCoveredAndGap)
{
    Region r = regionOf({{0, 0, 10, 4}, {0, 8, 10, 12}});
    const std::vector<Rect> before = itemsOf(r);
    // Both rectangles lie inside existing bands, so nothing changes.
    r.addFast({2, 1, 8, 3});
    EXPECT_EQ(itemsOf(r), before);
    r.addFast({2, 9, 6, 11});
    EXPECT_EQ(itemsOf(r), before);

    // Only rows 4..8 are uncovered, so {3,4,5,8} becomes its own band, and the extents stay
    // {0,0,10,12}.
    r.addFast({3, 2, 5, 10});
    EXPECT_EQ(itemsOf(r), (std::vector<Rect>{{0, 0, 10, 4}, {3, 4, 5, 8}, {0, 8, 10, 12}}));
    EXPECT_EQ(r.extents(), (Rect{0, 0, 10, 12}));
}

// A band that addFast makes equal to the touching band above it joins that band, also when
// the rectangle fills a gap just above a band of one item.
TEST(Region, AddFastMergesWithThePreviousBand)
{
    // Each case names the shape, the rectangles built with regionOf, the rectangle given to
    // addFast and the items expected.
    struct tCase {
        const char* what;
        std::initializer_list<Rect> region;
        Rect added;
        std::vector<Rect> expected;
    } const cases[] = {
        {"the hole of the band below", {{0, 0, 10, 4}, {0, 4, 4, 8}, {6, 4, 10, 8}}, {4, 4, 6, 8},
         {{0, 0, 10, 8}}},
        {"the top of a band that splits", {{0, 0, 10, 4}, {0, 4, 4, 8}, {6, 4, 10, 8}}, {4, 4, 6, 6},
         {{0, 0, 10, 6}, {0, 6, 4, 8}, {6, 6, 10, 8}}},
        {"the gap above a band of one item", {{2, 0, 8, 4}, {2, 6, 8, 10}}, {2, 4, 8, 6}, {{2, 0, 8, 10}}},
        {"a gap under a different band", {{0, 0, 10, 4}, {2, 6, 8, 10}}, {2, 4, 8, 6},
         {{0, 0, 10, 4}, {2, 4, 8, 10}}},
    };
    // In the split case, {4,4,6,6} fills the hole only in rows 4..6, which then equal the top band
    // and join it as {0,0,10,6}. Rows 6..8 keep the hole. In the last case the gap's span differs
    // from the band above, so it joins the band below as {2,4,8,10}.
    for (const tCase& c : cases) {
        Region r = regionOf(c.region);
        r.addFast(c.added);
        EXPECT_EQ(itemsOf(r), c.expected) << c.what;
    }
}

TEST(Region, AliasedOperandsGiveTheSameResult)
{
    const Region a0 = regionOf({{0, 0, 10, 10}, {20, 5, 30, 15}});
    const Region b0 = regionOf({{5, 5, 25, 8}, {2, 12, 4, 20}});
    for (const bool isUnion : {true, false}) {
        // The cast selects the intersect overload taking three regions, so op has one type for
        // both operations.
        const auto op = isUnion ? &Region::add : static_cast<void (*)(Region&, const Region&, const Region&)>(&Region::intersect);
        Region separate;
        op(separate, a0, b0);
        Region a = a0, b = b0;
        // Each aliased form must give the same items as the call with separate operands.
        op(a, a, b); // a = a op b
        EXPECT_EQ(itemsOf(a), itemsOf(separate)) << (isUnion ? "union" : "intersection");
        a = a0;
        op(b, a, b); // b = a op b
        EXPECT_EQ(itemsOf(b), itemsOf(separate));
        Region self = a0;
        // Union and intersection of a region with itself are that region, so self must come back
        // unchanged.
        op(self, self, self);
        EXPECT_EQ(itemsOf(self), itemsOf(a0));
    }
}

// testRect answers 0 when rect lies wholly inside, 1 when nothing overlaps (touching edges, an
// empty rect, or the hole), and 2 for partial overlap.
TEST(Region, TestRectEdges)
{
    const Region single(Rect{0, 0, 10, 10});
    const Region holed = regionOf({{0, 0, 10, 3}, {0, 3, 4, 6}, {6, 3, 10, 6}, {0, 6, 10, 10}});
    struct Case {
        const char* what;
        const Region& region;
        Rect rect;
        int expected;
    };
    // Case holds references to single and holed, which outlive the array.
    const Case cases[] = {
        {"equal to single extents", single, {0, 0, 10, 10}, 0},
        {"one pixel wider", single, {0, 0, 11, 10}, 2},
        {"touching", single, {10, 0, 12, 10}, 1},
        {"empty rect", single, {3, 3, 3, 3}, 1},
        {"inside banded", holed, {0, 0, 10, 3}, 0},
        {"over the hole", holed, {3, 2, 7, 7}, 2},
        {"in the hole", holed, {4, 3, 6, 6}, 1},
        {"whole banded", holed, {0, 0, 10, 10}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.region.testRect(c.rect), c.expected) << c.what;
}

TEST(Region, SingleRegionIteration)
{
    const Region single(Rect{2, 2, 8, 8});
    // A single-rectangle region gives no item from getNextIntersectingRect, yet the intersector
    // below still yields its one clipped piece.
    EXPECT_EQ(single.getNextIntersectingRect(nullptr, {0, 0, 10, 10}), nullptr);
    std::vector<Rect> pieces;
    for (Region::const_intersector it(&single, {4, 0, 20, 5}, {1, 1}); !it.atEnd(); ++it)
        pieces.push_back(it.piece());
    EXPECT_EQ(pieces, (std::vector<Rect>{{3, 1, 7, 4}}));
}

// Two threads build and drop regions at once; afterwards the shared heap's used count must equal
// its count before, so every item taken went back.
TEST(Region, PoolBalancedAcrossThreads)
{
    // The count is read under the heap's mutex, both before the threads start and after they join.
    const std::size_t before = [] {
        std::lock_guard lock(Region::heap().mutex());
        return Region::heap().usedCount();
    }();
    const auto work = [](unsigned seed) {
        RegionWorkload w(seed);
        std::array<Model, 4> models;
        for (int i = 0; i < 3000; ++i)
            w.step(models);
    };
    std::thread t1(work, 11u), t2(work, 12u);
    t1.join();
    t2.join();
    std::lock_guard lock(Region::heap().mutex());
    EXPECT_EQ(Region::heap().usedCount(), before);
}

// init succeeds here, and survivor's items must stay usable after the matching deInit.
TEST(Region, OutlivesTheLastDeInit)
{
    ASSERT_TRUE(Region::init());
    auto survivor = std::make_unique<Region>(regionOf({{0, 0, 4, 4}, {8, 8, 12, 12}}));
    Region::deInit();
    // An extra deInit without a matching init must change nothing.
    Region::deInit(); // unmatched: nothing
    // Copying and then destroying survivor after the last deInit must still work and keep both
    // rectangles.
    Region copy = *survivor;
    survivor.reset();
    EXPECT_EQ(itemsOf(copy), (std::vector<Rect>{{0, 0, 4, 4}, {8, 8, 12, 12}}));
}

} // namespace
