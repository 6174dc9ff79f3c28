/*
 * Test helpers for Region. RegionOracle models a region as a bitmap of pixels on a 96 by 96 grid
 * whose corner is at -16, -16. It is built from a Region's items, or from its extents when there
 * are none, so that region operations can be checked pixel by pixel with bitset logic.
 * checkRegionForm walks a Region's linked items once and names the first way they break the banded
 * form: sorted bands with a shared top and bottom, separated items, and matching count and
 * extents. Coordinates outside the grid must be avoided; inGrid is the check callers use.
 */
#pragma once

#include "gp/Region.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>

namespace Qor::GP::Testing {

/// A bitmap model of a region on a small grid, and a checker of the banded form.
class RegionOracle {
public:
    // The grid covers x and y from -16 up to, but not including, 80.
    static constexpr int s_origin = -16;
    static constexpr int s_size = 96;

    void addRect(const Rect& r)
    {
        // An empty rectangle sets nothing, because its loops never run.
        forEach(r, [this](int x, int y) { m_bits.set(index(x, y)); });
    }
    void intersectRect(const Rect& r)
    {
        std::bitset<s_size * s_size> keep;
        forEach(r, [&keep](int x, int y) { keep.set(index(x, y)); });
        m_bits &= keep;
    }
    void unite(const RegionOracle& o) { m_bits |= o.m_bits; }
    void intersect(const RegionOracle& o) { m_bits &= o.m_bits; }
    // Each set pixel is shifted; the shifted shape must stay on the grid, since index does not
    // check its range.
    void moveBy(int dx, int dy)
    {
        std::bitset<s_size * s_size> moved;
        forEach({s_origin, s_origin, s_origin + s_size, s_origin + s_size}, [&](int x, int y) {
            if (m_bits.test(index(x, y)))
                moved.set(index(x + dx, y + dy));
        });
        m_bits = moved;
    }
    void clear() { m_bits.reset(); }
    [[nodiscard]] bool test(int x, int y) const { return m_bits.test(index(x, y)); }
    [[nodiscard]] bool operator==(const RegionOracle&) const = default;

    static RegionOracle of(const Region& region)
    {
        RegionOracle o;
        // A region without items is its extents alone: a single rectangle, or nothing when the
        // extents are empty.
        if (!region.first())
            o.addRect(region.extents());
        for (const Region::Item* p = region.first(); p; p = p->next)
            o.addRect(p->value);
        return o;
    }

    /// What testRect must answer for this area.
    [[nodiscard]] int expectedTest(const Rect& r) const
    {
        if (r.isEmpty())
            return 1;
        bool in = false;
        bool out = false;
        forEach(r, [&](int x, int y) { (test(x, y) ? in : out) = true; });
        return !in ? 1 : (out ? 2 : 0);
    }

    static bool inGrid(const Rect& r)
    {
        // An empty rectangle counts as on the grid wherever its coordinates lie.
        return r.isEmpty() || (r.left >= s_origin && r.top >= s_origin && r.right <= s_origin + s_size &&
                               r.bottom <= s_origin + s_size);
    }

private:
    static std::size_t index(int x, int y)
    {
        // Row-major from the grid's corner: (-16, -16) gives 0, and (0, 0) gives 16 * 96 + 16 =
        // 1552.
        return static_cast<std::size_t>((y - s_origin) * s_size + (x - s_origin));
    }
    template <class F>
    static void forEach(const Rect& r, F&& f)
    {
        // Visits each pixel of r by half-open bounds, so right and bottom are excluded.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                f(x, y);
    }

    std::bitset<s_size * s_size> m_bits;
};

/// Checks links, count, banding, extents and, when asked, that no two touching bands have the
/// same items. Returns a description of the first fault, empty when sound.
inline std::string checkRegionForm(const Region& region, bool coalesced)
{
    const Region::Item* prev = nullptr;
    std::int32_t count = 0;
    Rect box;
    const Region::Item* bandStart = nullptr;
    const Region::Item* prevBandStart = nullptr;
    // Two bands match when their items have the same left and right edges one by one and both
    // bands end together.
    const auto sameSpans = [](const Region::Item* a, const Region::Item* aEnd, const Region::Item* b,
                              const Region::Item* bEnd) {
        for (; a != aEnd && b != bEnd; a = a->next, b = b->next)
            if (a->value.left != b->value.left || a->value.right != b->value.right)
                return false;
        return a == aEnd && b == bEnd;
    };
    for (const Region::Item* p = region.first(); p; prev = p, p = p->next) {
        ++count;
        if (p->prev != prev)
            return "broken back link";
        const Rect& r = p->value;
        if (r.isEmpty())
            return "empty item";
        box = box.united(r);
        if (!prev)
            bandStart = p;
        else if (r.top == prev->value.top) {
            if (r.bottom != prev->value.bottom)
                return "band with two bottoms";
            if (r.left <= prev->value.right)
                return "items of a band overlap or touch";
        } else {
            // A new band may start at the previous bottom or below it, never above it.
            if (r.top < prev->value.bottom)
                return "bands overlap or are out of order";
            // Only checked once the next band begins, because a band's end is known only then.
            if (coalesced && prevBandStart && prevBandStart->value.bottom == bandStart->value.top &&
                sameSpans(prevBandStart, bandStart, bandStart, p))
                return "touching bands with the same items";
            prevBandStart = bandStart;
            bandStart = p;
        }
    }
    // The last band has no successor in the loop, so it is compared here against the list's end.
    if (coalesced && prevBandStart && prevBandStart->value.bottom == bandStart->value.top &&
        sameSpans(prevBandStart, bandStart, bandStart, nullptr))
        return "touching last bands with the same items";
    if (count != region.count())
        return "count differs from the items";
    if (count > 0 && !(box == region.extents()))
        return "extents differ from the bounding box";
    // Empty extents must equal a default Rect, not just be any empty rectangle.
    if (region.extents().isEmpty() && !(region.extents() == Rect{}))
        return "empty extents not zeroed";
    if (count > 0 && region.extents().isEmpty())
        return "items under empty extents";
    return {};
}

} // namespace Qor::GP::Testing
