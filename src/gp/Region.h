#pragma once

#include "gp/List.h"
#include "gp/Point.h"
#include "gp/Rect.h"
#include "gp/RegularAllocator.h"

#include <cstdint>

namespace Qor::GP {

/// An area made of rectangles in y-x bands: bands follow in increasing top without overlapping,
/// all items of a band share top and bottom, and a band's items ascend in left without touching.
/// A single rectangle is held as extents without items. The result of a static operation may
/// be one of its operands.
class Region {
public:
    using Item = DETAIL::ListItem<Rect>;

    /// Parts of a region inside a rectangle, moved by minus an offset.
    class const_intersector {
    public:
        const_intersector(const Region* region, const Rect& rect, const Point& offset = {}) noexcept;

        [[nodiscard]] bool atEnd() const noexcept { return m_state == eFinished; }
        /// The current piece; valid while not at the end.
        [[nodiscard]] Rect piece() const noexcept;
        const_intersector& operator++() noexcept;

    private:
        enum eState : int { eWalkAll = 0, eWalkIntersecting = 1, eFinished = 2 };

        const Region* m_region = nullptr;
        bool m_single = false;
        const Item* m_current = nullptr;
        int m_state = eFinished;
        Rect m_rect;
        Point m_offset;
    };

    Region() noexcept = default;
    explicit Region(const Rect& rect) noexcept : m_extents(rect.isEmpty() ? Rect{} : rect) {}
    Region(const Region& other);
    Region(Region&& other) noexcept { expropriate(other); }
    Region& operator=(const Region& other);
    Region& operator=(Region&& other) noexcept;
    ~Region() = default;

    [[nodiscard]] bool isEmpty() const noexcept { return m_items.isEmpty() && m_extents.isEmpty(); }
    /// No items, or exactly one item equal to the extents.
    [[nodiscard]] bool isSingle() const noexcept { return !m_extents.isEmpty() && m_items.first == m_items.last; }
    [[nodiscard]] const Rect& extents() const noexcept { return m_extents; }
    [[nodiscard]] const Item* first() const noexcept { return m_items.first; }
    [[nodiscard]] std::int32_t count() const noexcept { return m_items.count; }
    void clear() noexcept;

    void copyTo(Region& target) const;
    void expropriate(Region& other) noexcept;

    static void add(Region& result, const Region& a, const Region& b);
    static void intersect(Region& result, const Region& a, const Region& b);
    void intersect(const Rect& rect);
    void addFast(const Rect& rect);
    void moveBy(std::int32_t dx, std::int32_t dy) noexcept;

    /// 0 inside, 1 outside (or either empty), 2 partly inside.
    [[nodiscard]] int testRect(const Rect& rect) const noexcept;
    [[nodiscard]] const Item* getNextIntersectingRect(const Item* after, const Rect& rect) const noexcept;

    /// Reference-counted start and stop of the item pool. The pool also starts on first use,
    /// so regions work in every layer; the last stop keeps packets whose items are still in use.
    static bool init() noexcept;
    static void deInit() noexcept;
    /// The process-wide item pool; never destroyed, so regions in static objects stay valid.
    static DA::RegularAllocator& heap() noexcept;

    static void implDeleteItem(Item* item) noexcept;
    /// Gives back a chain of items linked by `next`, under one lock; null is ignored.
    static void implDeleteItems(Item* first) noexcept;

private:
    struct ItemOwner {
        static void releaseItem(Item* item) noexcept { implDeleteItem(item); }
        static void releaseChain(Item* first) noexcept { implDeleteItems(first); }
    };
    using ItemList = DETAIL::CountedListImpl<DETAIL::ListBase<Rect>, ItemOwner>;
    class Spares;
    class Builder;
    using OverlapFn = void (*)(Builder& out, const Item* r1, const Item* r1End, const Item* r2,
                               const Item* r2End, std::int32_t top, std::int32_t bottom);

    /// n items linked by `next`, taken from the pool under one lock.
    static Item* newItems(std::int32_t n);
    /// Runs the band sweep into `result`, reusing its items when it is no operand.
    template <OverlapFn Overlap>
    static void sweep(Region& result, const Region& a, const Region& b, bool appendA, bool appendB);

    /// The band sweep, written over `result`'s items.
    template <OverlapFn Overlap>
    static void operation(Region& result, const Region& a, const Region& b, bool appendA, bool appendB);
    static void unionOverlapped(Builder& out, const Item* r1, const Item* r1End, const Item* r2,
                                const Item* r2End, std::int32_t top, std::int32_t bottom);
    static void intersectOverlapped(Builder& out, const Item* r1, const Item* r1End, const Item* r2,
                                    const Item* r2End, std::int32_t top, std::int32_t bottom);

    bool checkTrivials(const Rect& rect) noexcept;
    void mergeInBands(const Rect& rect, Spares& spares) noexcept;
    void insertRectBeforeCurrentBand(Item* band, Item* next, Item*& prevBand, const Rect& r,
                                     Spares& spares) noexcept;
    void setSingleBandItemTop(Item* item, Item*& prevBand, std::int32_t top) noexcept;
    void mergeRectInBand(Item*& bandStart, Item* bandEnd, std::int32_t l, std::int32_t r,
                         Spares& spares) noexcept;
    void mergePreviousBand(Item* band, Item* next, Item*& prevBand) noexcept;
    Item* splitBand(Item* band, Item* bandEnd, std::int32_t y, Spares& spares) noexcept;

    ItemList m_items;
    Rect m_extents;

    static std::int32_t s_iInitCnt;
};

} // namespace Qor::GP
