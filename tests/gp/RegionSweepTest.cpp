// Union and intersection against a plain band sweep over arrays: the same rectangles in the same
// order, the same coalescing, whatever items the result held before and whichever operand it is.
#include "gp/Region.h"

#include "gp/RegionOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace {

using Qor::GP::Rect;
using Qor::GP::Region;
using Qor::GP::Testing::checkRegionForm;

/// A region as plain data: its items (none for a single rectangle) and its extents.
struct Plain {
    // The region's items in list order; a single rectangle stored without items leaves this empty.
    std::vector<Rect> items;
    Rect extents;

    bool operator==(const Plain&) const = default;

    [[nodiscard]] bool isEmpty() const { return items.empty() && extents.isEmpty(); }
    // A single rectangle is held either as extents alone or as extents with one item, so both
    // count.
    [[nodiscard]] bool isSingle() const { return !extents.isEmpty() && items.size() <= 1; }
    // Copying a single rectangle keeps only its extents, which is how a result moved into an
    // operand is expected to look.
    [[nodiscard]] Plain copy() const { return isSingle() ? Plain{{}, extents} : *this; }
};

Plain plainOf(const Region& r)
{
    Plain p{{}, r.extents()};
    for (const Region::Item* i = r.first(); i; i = i->next)
        p.items.push_back(i->value);
    return p;
}

std::ostream& operator<<(std::ostream& out, const Plain& p)
{
    out << "extents " << p.extents << ", " << p.items.size() << " items:";
    for (const Rect& r : p.items)
        out << ' ' << r;
    return out;
}

/// The band sweep written the obvious way, over arrays.
class PlainSweep {
public:
    // The shortcuts are tried in order: the same object, an empty operand, then one single
    // rectangle that contains the other. Only when none applies is the sweep run, with the extents
    // rebuilt from its items.
    static Plain unite(const Plain& a, const Plain& b, bool same)
    {
        if (same || b.isEmpty())
            return a.copy();
        if (a.isEmpty())
            return b.copy();
        if (a.isSingle() && a.extents.contains(b.extents))
            return a.copy();
        if (b.isSingle() && b.extents.contains(a.extents))
            return b.copy();
        return withBox(PlainSweep(a, b, true).run());
    }

    static Plain intersect(const Plain& a, const Plain& b, bool same)
    {
        // Empty operands and disjoint extents give an empty result; two single rectangles give
        // their overlap as extents without items.
        if (a.isEmpty() || b.isEmpty() || !a.extents.intersects(b.extents))
            return {};
        if (same)
            return a.copy();
        if (a.isSingle() && b.isSingle())
            return {{}, a.extents.intersected(b.extents)};
        if (a.isSingle() && a.extents.contains(b.extents))
            return b.copy();
        if (b.isSingle() && b.extents.contains(a.extents))
            return a.copy();
        return withBox(PlainSweep(a, b, false).run());
    }

private:
    // Marks that no band has been emitted yet.
    static constexpr std::size_t s_none = static_cast<std::size_t>(-1);

    // An operand without items enters the sweep as its extents, as a one-item band.
    PlainSweep(const Plain& a, const Plain& b, bool isUnion)
        : m_a(a.items.empty() ? std::vector<Rect>{a.extents} : a.items),
          m_b(b.items.empty() ? std::vector<Rect>{b.extents} : b.items), m_union(isUnion)
    {
    }

    // The extents are the union of the items; an empty list leaves a default Rect.
    static Plain withBox(std::vector<Rect> items)
    {
        Rect box;
        for (const Rect& r : items)
            box = box.united(r);
        return {std::move(items), box};
    }

    // Items of a band lie next to each other, so the band ends at the first item with a different
    // top.
    static std::size_t bandEnd(const std::vector<Rect>& v, std::size_t i)
    {
        std::size_t j = i + 1;
        while (j < v.size() && v[j].top == v[i].top)
            ++j;
        return j;
    }

    // Copies a band's spans, clipped to the rows from top to bottom.
    void copyBand(const std::vector<Rect>& v, std::size_t from, std::size_t to, int top, int bottom)
    {
        for (std::size_t i = from; i < to; ++i)
            m_out.push_back({v[i].left, top, v[i].right, bottom});
    }

    // firstNew is where the band just emitted starts. If nothing was emitted, the previous band
    // stays current. When the previous band touches it and has the same spans, the previous band's
    // bottoms are stretched and the new items dropped: [0,5) and [5,9), both spanning 0 to 10,
    // become one item from 0 to 9.
    void coalesceFrom(std::size_t firstNew)
    {
        if (firstNew == m_out.size())
            return;
        if (m_prevBand == s_none) {
            m_prevBand = 0;
            return;
        }
        const std::size_t prev = m_prevBand;
        const std::size_t cur = firstNew;
        m_prevBand = cur;
        // Bands with different item counts cannot match; m_out.size() - cur is the new band's
        // count.
        if (prev == cur || m_out[prev].bottom != m_out[cur].top || cur - prev != m_out.size() - cur)
            return;
        for (std::size_t k = 0; k < cur - prev; ++k)
            if (m_out[prev + k].left != m_out[cur + k].left || m_out[prev + k].right != m_out[cur + k].right)
                return;
        for (std::size_t k = prev; k < cur; ++k)
            m_out[k].bottom = m_out[cur].bottom;
        m_out.resize(cur);
        m_prevBand = prev;
    }

    void overlap(std::size_t i1, std::size_t e1, std::size_t i2, std::size_t e2, int top, int bottom)
    {
        // Intersection walks both bands by right edge and steps past whichever span ends first.
        // For example, a span of 0 to 10 against spans 5 to 8 and 9 to 20 gives 5 to 8, then 9 to
        // 10.
        if (!m_union) {
            while (i1 < e1 && i2 < e2) {
                const int left = std::max(m_a[i1].left, m_b[i2].left);
                const int right = std::min(m_a[i1].right, m_b[i2].right);
                if (left < right)
                    m_out.push_back({left, top, right, bottom});
                const bool step1 = m_a[i1].right == right;
                const bool step2 = m_b[i2].right == right;
                i1 += step1 ? 1 : 0;
                i2 += step2 ? 1 : 0;
            }
            return;
        }
        // Union merges both bands by left edge, then joins runs that overlap or touch: 0 to 4 and
        // 4 to 8 give 0 to 8.
        std::vector<Rect> merged; // by left, the second operand's first on equal left
        while (i1 < e1 || i2 < e2)
            merged.push_back(i2 < e2 && (i1 == e1 || m_b[i2].left <= m_a[i1].left) ? m_b[i2++] : m_a[i1++]);
        int runLeft = merged[0].left;
        int runRight = merged[0].right;
        for (std::size_t k = 1; k < merged.size(); ++k) {
            if (merged[k].left <= runRight) {
                runRight = std::max(runRight, merged[k].right);
                continue;
            }
            m_out.push_back({runLeft, top, runRight, bottom});
            runLeft = merged[k].left;
            runRight = merged[k].right;
        }
        m_out.push_back({runLeft, top, runRight, bottom});
    }

    // ybot is the bottom of the rows already emitted; bands that started above it are clipped to
    // begin there.
    std::vector<Rect> run()
    {
        std::size_t i1 = 0;
        std::size_t i2 = 0;
        int ybot = std::min(m_a[0].top, m_b[0].top);
        while (i1 < m_a.size() && i2 < m_b.size()) {
            const std::size_t e1 = bandEnd(m_a, i1);
            const std::size_t e2 = bandEnd(m_b, i2);
            const Rect& r1 = m_a[i1];
            const Rect& r2 = m_b[i2];
            int ytop = r1.top;
            std::size_t before = m_out.size();
            // The part of the higher band above the other's top has no partner: union copies it,
            // intersection drops it.
            if (r1.top < r2.top) {
                const int top = std::max(r1.top, ybot);
                const int bottom = std::min(r1.bottom, r2.top);
                if (m_union && top != bottom)
                    copyBand(m_a, i1, e1, top, bottom);
                ytop = r2.top;
            } else if (r2.top < r1.top) {
                const int top = std::max(r2.top, ybot);
                const int bottom = std::min(r2.bottom, r1.top);
                if (m_union && top != bottom)
                    copyBand(m_b, i2, e2, top, bottom);
            }
            coalesceFrom(before);
            // The shared part ends where the first of the two current bands ends.
            ybot = std::min(r1.bottom, r2.bottom);
            if (ytop < ybot) {
                before = m_out.size();
                overlap(i1, e1, i2, e2, ytop, ybot);
                coalesceFrom(before);
            }
            // Only a band whose bottom was reached moves on; the other is revisited, with its rows
            // above ybot already done.
            const bool next1 = m_a[i1].bottom == ybot;
            const bool next2 = m_b[i2].bottom == ybot;
            i1 = next1 ? e1 : i1;
            i2 = next2 ? e2 : i2;
        }
        // After one operand runs out, union keeps the rest of the other. Its first band is clipped
        // to start at ybot and coalesced, and the bands after it are appended as they stand.
        if (m_union) {
            const bool restOfA = i1 < m_a.size();
            const std::vector<Rect>& v = restOfA ? m_a : m_b;
            const std::size_t i = restOfA ? i1 : i2;
            if (i < v.size()) {
                const std::size_t e = bandEnd(v, i);
                const std::size_t before = m_out.size();
                copyBand(v, i, e, std::max(v[i].top, ybot), v[i].bottom);
                coalesceFrom(before);
                m_out.insert(m_out.end(), v.begin() + static_cast<std::ptrdiff_t>(e), v.end());
            }
        }
        return m_out;
    }

    // Both operands as item arrays, banded as Region holds them.
    std::vector<Rect> m_a;
    std::vector<Rect> m_b;
    bool m_union;
    // The items emitted so far, in band order.
    std::vector<Rect> m_out;
    // Start of the last band emitted, used by coalesceFrom; s_none until there is one.
    std::size_t m_prevBand = s_none;
};

using Op = void (*)(Region&, const Region&, const Region&);
const Op s_union = &Region::add;
// The cast picks the three-argument overload of intersect.
const Op s_intersect = static_cast<Op>(&Region::intersect);

Plain expected(bool isUnion, const Region& a, const Region& b)
{
    // Passing the same object twice is modelled as the self case, and is not compared item by
    // item.
    return isUnion ? PlainSweep::unite(plainOf(a), plainOf(b), &a == &b)
                   : PlainSweep::intersect(plainOf(a), plainOf(b), &a == &b);
}

/// Runs one operation into a separate result (holding `oldItems` items before) and into each
/// operand, and checks every outcome against the plain sweep.
void expectSameAsPlain(bool isUnion, const Region& a, const Region& b, const Region& old, const char* what)
{
    // Runs the operation into a copy of `old`, into an empty region, into each operand in place,
    // and into one region used as both operands and the result.
    const Op op = isUnion ? s_union : s_intersect;
    const char* name = isUnion ? "union" : "intersection";
    const Plain want = expected(isUnion, a, b);
    // A result built aside and moved into an operand keeps a single rectangle without items.
    const Plain moved = want.copy();
    const auto check = [&](const Region& got, const char* into, const Plain& expect) {
        EXPECT_EQ(plainOf(got), expect) << name << " of " << what << " into " << into;
        EXPECT_EQ(got.count(), static_cast<std::int32_t>(expect.items.size())) << name << " of " << what;
        // The coalesced form is not required here, because operands built with addFast need not be
        // coalesced.
        EXPECT_EQ(checkRegionForm(got, false), "") << name << " of " << what << " into " << into;
    };
    Region separate = old;
    op(separate, a, b);
    check(separate, "a region with items", want);
    Region fresh;
    op(fresh, a, b);
    check(fresh, "an empty region", want);
    Region intoA = a;
    Region intoB = b;
    op(intoA, intoA, b);
    check(intoA, "the first operand", moved);
    op(intoB, a, intoB);
    check(intoB, "the second operand", moved);
    Region self = a;
    op(self, self, self);
    // Only the items are compared for the self case, against the shortcut result of a region with
    // itself.
    EXPECT_EQ(plainOf(self), expected(isUnion, a, a)) << name << " of " << what << " with itself";
}

/// A region of `n` random rectangles, added in place (uncoalesced shapes) or united (coalesced).
Region randomRegion(std::mt19937& rng, int n, bool inPlace)
{
    // Rectangles start between -20 and 60 and measure 1 to 14 on each side, so they often overlap.
    std::uniform_int_distribution<int> pos(-20, 60);
    std::uniform_int_distribution<int> size(1, 14);
    Region r;
    for (int i = 0; i < n; ++i) {
        const int l = pos(rng);
        const int t = pos(rng);
        const Rect rect{l, t, l + size(rng), t + size(rng)};
        // addFast appends the rectangle as it is, while add unites it with what r already holds.
        if (inPlace)
            r.addFast(rect);
        else
            Region::add(r, r, Region(rect));
    }
    return r;
}

/// About `side` x `side` squares of 6 pixels, 10 apart, shifted by `shift`.
Region grid(int side, int shift)
{
    // Squares of side 6 at a pitch of 10: a shift of 3 overlaps them, 6 meets them edge to edge,
    // and 10 lands on the next square.
    Region r;
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col)
            r.addFast({col * 10 + shift, row * 10 + shift, col * 10 + shift + 6, row * 10 + shift + 6});
    return r;
}

TEST(RegionSweep, RandomOperandsGiveThePlainSweepsItems)
{
    // The fixed seed makes every round repeatable; counts from 0 include empty regions.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> count(0, 40);
    for (int round = 0; round < 300; ++round) {
        // The round number decides whether each operand is built in place or by union, so both
        // kinds meet in either position.
        const Region a = randomRegion(rng, count(rng), round % 2 == 0);
        const Region b = randomRegion(rng, count(rng), round % 3 == 0);
        const Region old = randomRegion(rng, count(rng), true);
        for (const bool isUnion : {true, false})
            expectSameAsPlain(isUnion, a, b, old, "random regions");
    }
}

TEST(RegionSweep, EdgeCasesGiveThePlainSweepsItems)
{
    // Two rectangles whose rows overlap but whose columns do not.
    const Region two = [] {
        Region r(Rect{0, 0, 10, 10});
        r.addFast({20, 5, 30, 15});
        return r;
    }();
    const Region twoAgain = two;
    struct Case {
        const char* what;
        Region a;
        Region b;
    };
    const Case cases[] = {
        {"two empty regions", Region(), Region()},
        {"an empty and a banded region", Region(), two},
        {"a banded and an empty region", two, Region()},
        {"two single rectangles", Region(Rect{0, 0, 10, 10}), Region(Rect{5, 5, 15, 15})},
        {"single rectangles that only touch", Region(Rect{0, 0, 4, 4}), Region(Rect{4, 0, 8, 4})},
        {"a single rectangle holding a banded region", Region(Rect{-5, -5, 40, 40}), two},
        {"a banded region inside a single rectangle", two, Region(Rect{-5, -5, 40, 40})},
        {"disjoint regions side by side", two, Region(Rect{50, 0, 60, 20})},
        {"disjoint regions one above the other", two, Region(Rect{0, 30, 10, 40})},
        {"equal regions that are two objects", two, twoAgain},
        {"bands that coalesce across the operands", Region(Rect{0, 0, 10, 5}), Region(Rect{0, 5, 10, 9})},
        {"grids of many bands", grid(12, 0), grid(12, 3)},
        {"grids that meet edge to edge", grid(9, 0), grid(9, 6)},
        {"a grid and a shifted copy of itself", grid(20, 0), grid(20, 10)},
    };
    for (const Case& c : cases) {
        // Each case runs twice, with the separate result first holding a's items and then b's.
        for (const Region* old : {&c.a, &c.b}) {
            expectSameAsPlain(true, c.a, c.b, *old, c.what);
            expectSameAsPlain(false, c.a, c.b, *old, c.what);
        }
    }
}

// Results larger and smaller than what the result held before, so that items are taken in
// several batches, coalesced across a batch's edge, and given back.
TEST(RegionSweep, ResultsGrowAndShrinkOverTheirOwnItems)
{
    // Operands of very different sizes, so the result repeatedly grows and then shrinks over items
    // it already holds.
    const Region small = grid(3, 0);
    const Region big = grid(30, 0);
    const Region bigShifted = grid(30, 3);
    const Region rows = [] {
        Region r;
        // Rows of height 3 whose widths follow y % 7 (40, 43, 46, 42 ...), so touching rows differ
        // and none coalesce.
        for (int y = 0; y < 300; y += 3)
            Region::add(r, r, Region(Rect{0, y, 40 + y % 7, y + 3}));
        return r;
    }();
    Region result = small;
    // Big and small operands alternate, so each result is much larger or much smaller than the one
    // before.
    for (const Region* a : {&big, &small, &rows, &big, &rows, &small}) {
        for (const bool isUnion : {true, false}) {
            const Plain want = expected(isUnion, *a, bigShifted);
            (isUnion ? s_union : s_intersect)(result, *a, bigShifted);
            ASSERT_EQ(plainOf(result), want) << (isUnion ? "union" : "intersection");
            // Every operand here is already coalesced, so the result is also held to the coalesced
            // form.
            ASSERT_EQ(checkRegionForm(result, true), "");
            ASSERT_EQ(result.count(), static_cast<std::int32_t>(want.items.size()));
        }
    }
}

} // namespace
