#include "gp/Region.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

namespace Qor::GP {

std::int32_t Region::s_iInitCnt = 0;

namespace {

using Item = Region::Item;

// Slots lie this far apart in a pool packet: the item plus the slot's link to its packet.
constexpr std::uintptr_t s_slotSize = sizeof(Item) + sizeof(void*);
// How far ahead a walk asks for memory: eight slots.
constexpr std::uintptr_t s_prefetchDistance = 8 * s_slotSize;

/// The item after `p`. Items taken from the pool together mostly lie one slot apart in list
/// order, so the slots a little further on are asked for while the walk waits for this link;
/// the link alone decides where the walk goes.
template <class T>
inline T* nextOf(T* p) noexcept
{
    // Address arithmetic, not pointer arithmetic: the slot ahead may be no object of ours.
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + s_prefetchDistance));
    return p->next;
}

template <class T>
T* bandEnd(T* band) noexcept
{
    T* p = nextOf(band);
    while (p && p->value.top == band->value.top)
        p = nextOf(p);
    return p;
}

} // namespace

/// Items taken from the pool before an in-place change starts, so that a failing allocation
/// leaves the region as it was.
class Region::Spares {
public:
    explicit Spares(std::int32_t n)
    {
        for (Item* p = newItems(n); p;) {
            Item* next = p->next;
            m_list.append(p);
            p = next;
        }
    }
    Item* take(const Rect& rect) noexcept
    {
        Item* item = m_list.first;
        m_list.unlink(item);
        item->value = rect;
        return item;
    }

private:
    ItemList m_list;
};

DA::RegularAllocator& Region::heap() noexcept
{
    static constexpr DA::RegularAllocator::Setup setup{
        .objectSize = sizeof(Item), .firstPacketSlots = 8192, .packetSlotCap = 0x666666, .flags = 0};
    alignas(DA::RegularAllocator) static unsigned char storage[sizeof(DA::RegularAllocator)];
    static DA::RegularAllocator* const pool = new (storage) DA::RegularAllocator(setup);
    return *pool;
}

static_assert(sizeof(Region::Item) == 32, "the pool is sized for 32-byte items");

bool Region::init() noexcept
{
    DA::RegularAllocator& pool = heap();
    std::lock_guard lock(pool.mutex());
    if (s_iInitCnt++ == 0 && !pool.isInitialised())
        pool.init();
    return true;
}

void Region::deInit() noexcept
{
    DA::RegularAllocator& pool = heap();
    std::lock_guard lock(pool.mutex());
    if (s_iInitCnt < 1)
        return;
    if (s_iInitCnt-- == 1 && pool.isInitialised())
        pool.deInit();
}

Region::Item* Region::newItems(std::int32_t n)
{
    DA::RegularAllocator& pool = heap();
    Item* chain = nullptr;
    std::lock_guard lock(pool.mutex());
    try {
        for (std::int32_t i = 0; i < n; ++i)
            chain = new (pool.allocate(sizeof(Item))) Item{nullptr, chain, {}};
    } catch (...) {
        for (Item* p = chain; p;) {
            Item* next = p->next;
            pool.deallocate(p);
            p = next;
        }
        throw;
    }
    return chain;
}

void Region::implDeleteItem(Item* item) noexcept
{
    if (!item)
        return;
    item->~Item();
    DA::RegularAllocator& pool = heap();
    std::lock_guard lock(pool.mutex());
    pool.deallocate(item);
}

void Region::implDeleteItems(Item* first) noexcept
{
    if (!first)
        return;
    DA::RegularAllocator& pool = heap();
    std::lock_guard lock(pool.mutex());
    while (first) {
        Item* next = first->next;
        first->~Item();
        pool.deallocate(first);
        first = next;
    }
}

/// Builds a region's list in place: the items the region had are rewritten in list order, then
/// batches from the pool (one lock each) are linked on. Written items never move, and the items
/// after the last written one stay linked, so coalescing only steps back over a band. When done,
/// the unwritten rest goes back to the pool in one batch and the list, its count and its bounding
/// box are stored in the region, also when an allocation failed half-way.
class Region::Builder {
public:
    explicit Builder(Region& out) noexcept : m_out(out), m_head(out.m_items.first), m_free(m_head)
    {
        out.m_items.first = out.m_items.last = nullptr;
        out.m_items.count = 0;
        out.m_extents = {};
    }
    ~Builder() { finish(); }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    /// The last item written, null before the first.
    [[nodiscard]] Item* last() const noexcept { return m_last; }
    /// The item written after `before` (the first one when `before` is null).
    [[nodiscard]] Item* after(Item* before) const noexcept { return before ? before->next : m_head; }

    /// Writes items from locals that stay in registers, and stores its place back into the
    /// builder when it goes (also when an allocation fails).
    class Writer {
    public:
        explicit Writer(Builder& builder) noexcept
            : m_builder(builder), m_free(builder.m_free), m_last(builder.m_last), m_count(builder.m_count)
        {
        }
        ~Writer()
        {
            m_builder.m_free = m_free;
            m_builder.m_last = m_last;
            m_builder.m_count = m_count;
        }
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        void append(const Rect& rect)
        {
            if (!m_free) [[unlikely]]
                m_free = m_builder.grow(m_last);
            Item* item = m_free;
            m_free = nextOf(item);
            item->value = rect;
            m_last = item;
            ++m_count;
        }
    private:
        Builder& m_builder;
        Item* m_free;
        Item* m_last;
        std::int32_t m_count;
    };

    void appendBand(const Item* band, const Item* end, std::int32_t top, std::int32_t bottom)
    {
        Writer out(*this);
        for (const Item* p = band; p != end; p = nextOf(p))
            out.append({p->value.left, top, p->value.right, bottom});
    }

    /// Widens the bounding box by the band just written from `bandFirst` to the last item; a
    /// band's first item has its smallest left and its last item the largest right.
    void noteBand(const Item* bandFirst) noexcept { widen(bandFirst->value.left, m_last->value.right); }
    void widen(std::int32_t left, std::int32_t right) noexcept
    {
        m_left = std::min(m_left, left);
        m_right = std::max(m_right, right);
    }

    Item* coalesce(Item* prev, Item* cur) noexcept;

private:
    static constexpr std::int32_t s_batch = 64;

    /// Links a batch from the pool after `last`, the last linked item; returns its first item.
    Item* grow(Item* last);
    void finish() noexcept;

    Region& m_out;
    Item* m_head;           // first linked item
    Item* m_free;           // first linked item not written yet; null when all are
    Item* m_last = nullptr; // last written item
    std::int32_t m_count = 0;
    std::int32_t m_left = std::numeric_limits<std::int32_t>::max();
    std::int32_t m_right = std::numeric_limits<std::int32_t>::min();
};

Region::Item* Region::Builder::grow(Item* last)
{
    Item* chain = newItems(s_batch);
    (last ? last->next : m_head) = chain;
    for (Item* p = chain; p; p = p->next) {
        p->prev = last;
        last = p;
    }
    return chain;
}

void Region::Builder::finish() noexcept
{
    if (m_last)
        m_last->next = nullptr;
    else
        m_head = nullptr;
    implDeleteItems(m_free);
    ItemList& list = m_out.m_items;
    list.first = m_head;
    list.last = m_last;
    list.count = m_count;
    m_out.m_extents = m_last ? Rect{m_left, m_head->value.top, m_right, m_last->value.bottom} : Rect{};
}

// cur's band is the last written; when it repeats prev's band right below it, prev's band grows
// down and cur's band is unwritten again.
Region::Item* Region::Builder::coalesce(Item* prev, Item* cur) noexcept
{
    if (prev == cur)
        return prev;
    if (prev->value.bottom != cur->value.top)
        return cur;
    const Item* const end = m_last->next;
    const Item* p = prev;
    const Item* c = cur;
    for (; p != cur && c != end; p = p->next, c = c->next) {
        if (p->value.left != c->value.left || p->value.right != c->value.right)
            return cur;
    }
    if (p != cur || c != end)
        return cur;
    const std::int32_t bottom = cur->value.bottom;
    std::int32_t bandItems = 0;
    for (Item* q = prev; q != cur; q = q->next, ++bandItems)
        q->value.bottom = bottom;
    m_last = cur->prev;
    m_free = cur;
    m_count -= bandItems;
    return prev;
}

Region::Region(const Region& other)
{
    other.copyTo(*this);
}

Region& Region::operator=(const Region& other)
{
    other.copyTo(*this);
    return *this;
}

Region& Region::operator=(Region&& other) noexcept
{
    expropriate(other);
    return *this;
}

void Region::clear() noexcept
{
    m_items.releaseAll();
    m_extents = {};
}

void Region::copyTo(Region& target) const
{
    if (&target == this)
        return;
    if (isSingle()) {
        target.m_items.releaseAll();
        target.m_extents = m_extents;
        return;
    }
    // Everything that can fail happens before the target changes.
    Spares spares(std::max(0, m_items.count - target.m_items.count));
    Item* dst = target.m_items.first;
    for (const Item* src = m_items.first; src; src = src->next) {
        if (dst) {
            dst->value = src->value;
            dst = dst->next;
        } else {
            target.m_items.append(spares.take(src->value));
        }
    }
    if (dst) {
        // The surplus is the tail of the target's list; it goes back in one batch.
        ItemList& list = target.m_items;
        list.last = dst->prev;
        (list.last ? list.last->next : list.first) = nullptr;
        list.count = m_items.count;
        implDeleteItems(dst);
    }
    target.m_extents = m_extents;
}

void Region::expropriate(Region& other) noexcept
{
    if (&other == this)
        return;
    if (other.isSingle()) {
        m_items.releaseAll();
        m_extents = other.m_extents;
        other.m_items.releaseAll();
    } else {
        m_items.expropriate(other.m_items);
        m_extents = other.m_extents;
    }
    other.m_extents = {};
}

void Region::moveBy(std::int32_t dx, std::int32_t dy) noexcept
{
    if (isEmpty())
        return;
    m_extents.moveBy(dx, dy);
    for (Item* p = m_items.first; p; p = p->next)
        p->value.moveBy(dx, dy);
}

// --- union and intersection -------------------------------------------------------------

void Region::add(Region& result, const Region& a, const Region& b)
{
    const auto copy = [&result](const Region& src) { src.copyTo(result); };
    if (&a == &b)
        return copy(a);
    if (a.isEmpty())
        return copy(b);
    if (b.isEmpty())
        return copy(a);
    if (a.isSingle() && a.m_extents.contains(b.m_extents))
        return copy(a);
    if (b.isSingle() && b.m_extents.contains(a.m_extents))
        return copy(b);
    sweep<&Region::unionOverlapped>(result, a, b, true, true);
}

void Region::intersect(Region& result, const Region& a, const Region& b)
{
    if (a.isEmpty() || b.isEmpty() || !a.m_extents.intersects(b.m_extents))
        return result.clear();
    if (&a == &b)
        return a.copyTo(result);
    if (a.isSingle() && b.isSingle()) {
        const Rect common = a.m_extents.intersected(b.m_extents);
        result.m_items.releaseAll();
        result.m_extents = common;
        return;
    }
    if (a.isSingle() && a.m_extents.contains(b.m_extents))
        return b.copyTo(result);
    if (b.isSingle() && b.m_extents.contains(a.m_extents))
        return a.copyTo(result);
    sweep<&Region::intersectOverlapped>(result, a, b, false, false);
}

void Region::intersect(const Rect& rect)
{
    intersect(*this, *this, Region(rect));
}

template <Region::OverlapFn Overlap>
void Region::sweep(Region& result, const Region& a, const Region& b, bool appendA, bool appendB)
{
    if (&result != &a && &result != &b) {
        // Written over the result's own items; a failure leaves it to be destroyed or
        // overwritten only.
        operation<Overlap>(result, a, b, appendA, appendB);
        return;
    }
    // Built aside and moved in, as an operand is the result.
    Region fresh;
    operation<Overlap>(fresh, a, b, appendA, appendB);
    result.expropriate(fresh);
}

template <Region::OverlapFn Overlap>
void Region::operation(Region& result, const Region& a, const Region& b, bool appendA, bool appendB)
{
    Builder out(result);
    // An operand without items takes part as one item equal to its extents.
    const Item singleA{nullptr, nullptr, a.m_extents};
    const Item singleB{nullptr, nullptr, b.m_extents};
    const Item* r1 = a.m_items.first ? a.m_items.first : &singleA;
    const Item* r2 = b.m_items.first ? b.m_items.first : &singleB;

    std::int32_t ybot = std::min(r1->value.top, r2->value.top);
    Item* prevBand = nullptr;
    const auto coalesceNew = [&out, &prevBand](Item* lastBefore) {
        if (out.last() == lastBefore)
            return;
        Item* firstNew = out.after(lastBefore);
        out.noteBand(firstNew);
        prevBand = prevBand ? out.coalesce(prevBand, firstNew) : firstNew;
    };

    // A band's end is looked for once per band, not once per step.
    const Item* r1End = bandEnd(r1);
    const Item* r2End = bandEnd(r2);
    while (r1 && r2) {
        std::int32_t ytop = 0;
        Item* lastBefore = out.last();
        if (r1->value.top < r2->value.top) {
            const std::int32_t top = std::max(r1->value.top, ybot);
            const std::int32_t bottom = std::min(r1->value.bottom, r2->value.top);
            if (appendA && top != bottom)
                out.appendBand(r1, r1End, top, bottom);
            ytop = r2->value.top;
        } else if (r2->value.top < r1->value.top) {
            const std::int32_t top = std::max(r2->value.top, ybot);
            const std::int32_t bottom = std::min(r2->value.bottom, r1->value.top);
            if (appendB && top != bottom)
                out.appendBand(r2, r2End, top, bottom);
            ytop = r1->value.top;
        } else {
            ytop = r1->value.top;
        }
        coalesceNew(lastBefore);

        ybot = std::min(r1->value.bottom, r2->value.bottom);
        if (ytop < ybot) {
            lastBefore = out.last();
            Overlap(out, r1, r1End, r2, r2End, ytop, ybot);
            coalesceNew(lastBefore);
        }
        if (r1->value.bottom == ybot) {
            r1 = r1End;
            r1End = r1 ? bandEnd(r1) : nullptr;
        }
        if (r2->value.bottom == ybot) {
            r2 = r2End;
            r2End = r2 ? bandEnd(r2) : nullptr;
        }
    }

    const Item* rest = nullptr;
    if (r1 && appendA)
        rest = r1;
    else if (r2 && appendB)
        rest = r2;
    if (rest) {
        const Item* restEnd = rest == r1 ? r1End : r2End;
        Item* lastBefore = out.last();
        out.appendBand(rest, restEnd, std::max(rest->value.top, ybot), rest->value.bottom);
        coalesceNew(lastBefore);
        // The rest is copied unchanged; its items only widen the bounding box.
        std::int32_t left = std::numeric_limits<std::int32_t>::max();
        std::int32_t right = std::numeric_limits<std::int32_t>::min();
        {
            Builder::Writer tail(out);
            for (const Item* p = restEnd; p; p = nextOf(p)) {
                tail.append(p->value);
                left = std::min(left, p->value.left);
                right = std::max(right, p->value.right);
            }
        }
        out.widen(left, right);
    }
}

// The items of both bands by increasing left (the second operand's first on equal left), merged
// into runs; touching runs merge.
void Region::unionOverlapped(Builder& builder, const Item* r1, const Item* r1End, const Item* r2,
                             const Item* r2End, std::int32_t top, std::int32_t bottom)
{
    Builder::Writer out(builder);
    std::int32_t runLeft = 0;
    std::int32_t runRight = 0;
    const auto take = [&](const Item*& item) {
        if (item->value.left <= runRight) {
            runRight = std::max(runRight, item->value.right);
        } else {
            out.append({runLeft, top, runRight, bottom});
            runLeft = item->value.left;
            runRight = item->value.right;
        }
        item = nextOf(item);
    };
    const Item*& opener = r1->value.left < r2->value.left ? r1 : r2;
    runLeft = opener->value.left;
    runRight = opener->value.right;
    opener = nextOf(opener);
    while (r1 != r1End && r2 != r2End)
        take(r1->value.left < r2->value.left ? r1 : r2);
    while (r1 != r1End)
        take(r1);
    while (r2 != r2End)
        take(r2);
    out.append({runLeft, top, runRight, bottom});
}

void Region::intersectOverlapped(Builder& builder, const Item* r1, const Item* r1End, const Item* r2,
                                 const Item* r2End, std::int32_t top, std::int32_t bottom)
{
    Builder::Writer out(builder);
    while (r1 != r1End && r2 != r2End) {
        const std::int32_t left = std::max(r1->value.left, r2->value.left);
        const std::int32_t right = std::min(r1->value.right, r2->value.right);
        if (left < right)
            out.append({left, top, right, bottom});
        const bool advance1 = r1->value.right == right;
        const bool advance2 = r2->value.right == right;
        if (advance1)
            r1 = nextOf(r1);
        if (advance2)
            r2 = nextOf(r2);
    }
}

// --- adding one rectangle in place ------------------------------------------------------

bool Region::checkTrivials(const Rect& rect) noexcept
{
    if (rect.isEmpty())
        return true;
    if (isEmpty()) {
        m_extents = rect;
        return true;
    }
    if (isSingle() && m_extents.contains(rect))
        return true;
    if (isSingle() && rect.contains(m_extents)) {
        m_items.releaseAll();
        m_extents = rect;
        return true;
    }
    return false;
}

void Region::addFast(const Rect& rect)
{
    if (checkTrivials(rect))
        return;

    // Reserve the most items the merge can need: per band it spans one item in the band and
    // one in the gap above it, the copies of the two bands that may split, the rest below, and
    // the item that stands for a single rectangle.
    std::int32_t needed = 2;
    if (!m_items.first) {
        needed += 4;
    } else {
        const Item* firstSpanned = nullptr;
        const Item* lastSpanned = nullptr;
        for (const Item* band = m_items.first; band && band->value.top < rect.bottom; band = bandEnd(band)) {
            if (band->value.bottom <= rect.top)
                continue;
            needed += 2;
            if (!firstSpanned)
                firstSpanned = band;
            lastSpanned = band;
        }
        for (const Item* band : {firstSpanned, lastSpanned}) {
            for (const Item* p = band, *end = band ? bandEnd(band) : nullptr; p != end; p = p->next)
                ++needed;
        }
    }
    Spares spares(needed);

    if (!m_items.first)
        m_items.append(spares.take(m_extents));
    m_extents = m_extents.united(rect);
    mergeInBands(rect, spares);
}

Region::Item* Region::splitBand(Item* band, Item* end, std::int32_t y, Spares& spares) noexcept
{
    Item* firstCopy = nullptr;
    for (Item* p = band; p != end; p = p->next) {
        Item* copy = spares.take({p->value.left, p->value.top, p->value.right, y});
        m_items.insertBefore(band, copy);
        if (!firstCopy)
            firstCopy = copy;
        p->value.top = y;
    }
    return firstCopy;
}

void Region::mergeInBands(const Rect& rect, Spares& spares) noexcept
{
    std::int32_t curTop = rect.top;
    Item* prevBand = nullptr;
    Item* band = m_items.first;
    while (band) {
        Item* next = bandEnd(band);
        const std::int32_t bandTop = band->value.top;
        const std::int32_t bandBottom = band->value.bottom;
        if (bandBottom <= curTop) {
            prevBand = band;
            band = next;
            continue;
        }
        if (bandTop > curTop) {
            insertRectBeforeCurrentBand(band, next, prevBand,
                                        {rect.left, curTop, rect.right, std::min(rect.bottom, bandTop)}, spares);
            curTop = bandTop;
            if (bandTop >= rect.bottom)
                return;
        }
        bool covered = false;
        for (const Item* p = band; p != next && !covered; p = p->next)
            covered = p->value.left <= rect.left && p->value.right >= rect.right;
        if (covered) {
            curTop = bandBottom;
            if (bandBottom >= rect.bottom)
                return;
            prevBand = band;
            band = next;
            continue;
        }
        if (bandTop < curTop) {
            splitBand(band, next, curTop, spares);
            prevBand = nullptr;
        }
        Item* work = band;
        Item* workEnd = next;
        if (bandBottom > rect.bottom) {
            work = splitBand(band, next, rect.bottom, spares);
            workEnd = band;
        }
        mergeRectInBand(work, workEnd, rect.left, rect.right, spares);
        mergePreviousBand(work, workEnd, prevBand);
        curTop = work->value.bottom;
        if (curTop >= rect.bottom)
            return;
        prevBand = work;
        band = workEnd;
    }
    m_items.append(spares.take({rect.left, curTop, rect.right, rect.bottom}));
}

void Region::insertRectBeforeCurrentBand(Item* band, Item* next, Item*& prevBand, const Rect& r,
                                         Spares& spares) noexcept
{
    if (band->next == next && band->value.left == r.left && band->value.right == r.right &&
        band->value.top == r.bottom) {
        setSingleBandItemTop(band, prevBand, r.top);
        return;
    }
    m_items.insertBefore(band, spares.take(r));
}

void Region::setSingleBandItemTop(Item* item, Item*& prevBand, std::int32_t top) noexcept
{
    if (prevBand && prevBand->next == item && prevBand->value.left == item->value.left &&
        prevBand->value.right == item->value.right && prevBand->value.bottom >= top) {
        item->value.top = prevBand->value.top;
        m_items.remove(prevBand);
        prevBand = nullptr;
        return;
    }
    item->value.top = top;
}

void Region::mergeRectInBand(Item*& bandStart, Item* bandEnd, std::int32_t l, std::int32_t r,
                             Spares& spares) noexcept
{
    const std::int32_t top = bandStart->value.top;
    const std::int32_t bottom = bandStart->value.bottom;
    for (Item* item = bandStart; item != bandEnd; item = item->next) {
        if (item->value.right < l)
            continue;
        if (r < item->value.left) {
            Item* fresh = spares.take({l, top, r, bottom});
            m_items.insertBefore(item, fresh);
            if (item == bandStart)
                bandStart = fresh;
            return;
        }
        item->value.left = std::min(item->value.left, l);
        item->value.right = std::max(item->value.right, r);
        while (item->next != bandEnd && item->next->value.left <= item->value.right) {
            item->value.right = std::max(item->value.right, item->next->value.right);
            m_items.remove(item->next);
        }
        return;
    }
    m_items.insertBefore(bandEnd, spares.take({l, top, r, bottom}));
}

void Region::mergePreviousBand(Item* band, Item* next, Item*& prevBand) noexcept
{
    if (!prevBand || prevBand->value.bottom != band->value.top)
        return;
    const Item* p = prevBand;
    const Item* q = band;
    for (; p != band && q != next; p = p->next, q = q->next) {
        if (p->value.left != q->value.left || p->value.right != q->value.right)
            return;
    }
    if (p != band || q != next)
        return;
    const std::int32_t top = prevBand->value.top;
    for (Item* i = band; i != next; i = i->next)
        i->value.top = top;
    while (prevBand != band) {
        Item* following = prevBand->next;
        m_items.remove(prevBand);
        prevBand = following;
    }
    prevBand = nullptr;
}

// --- queries ----------------------------------------------------------------------------

int Region::testRect(const Rect& rect) const noexcept
{
    if (m_extents.isEmpty() || rect.isEmpty() || !rect.intersects(m_extents))
        return 1;
    if (isSingle())
        return m_extents.contains(rect) ? 0 : 2;
    std::int32_t y = rect.top;
    bool partIn = false;
    bool partOut = false;
    for (const Item* item = m_items.first; item; item = item->next) {
        const Rect& r = item->value;
        if (r.bottom <= y)
            continue;
        if (r.top > y) {
            partOut = true;
            if (partIn || r.top >= rect.bottom)
                break;
            y = r.top;
        }
        if (r.right <= rect.left)
            continue;
        if (r.left > rect.left) {
            partOut = true;
            if (partIn)
                break;
        }
        if (r.left < rect.right) {
            partIn = true;
            if (partOut)
                break;
        }
        if (r.right < rect.right)
            break;
        y = r.bottom;
        if (y >= rect.bottom)
            break;
    }
    if (!partIn)
        return 1;
    return y < rect.bottom ? 2 : 0;
}

const Region::Item* Region::getNextIntersectingRect(const Item* after, const Rect& rect) const noexcept
{
    for (const Item* item = after ? after->next : m_items.first; item; item = item->next) {
        const Rect& r = item->value;
        if (r.bottom <= rect.top)
            continue;
        if (r.top >= rect.bottom)
            return nullptr;
        if (rect.left < r.right && r.left < rect.right)
            return item;
        if (r.right > rect.left && r.left >= rect.right && r.bottom >= rect.bottom)
            return nullptr;
    }
    return nullptr;
}

Region::const_intersector::const_intersector(const Region* region, const Rect& rect, const Point& offset) noexcept
    : m_region(region), m_single(region->isSingle()), m_rect(rect), m_offset(offset)
{
    const Rect& ext = region->m_extents;
    if (rect.isEmpty() || ext.isEmpty() || !rect.intersects(ext)) {
        m_state = eFinished;
    } else if (m_single) {
        m_state = eWalkIntersecting;
    } else if (rect.contains(ext)) {
        m_state = eWalkAll;
        m_current = region->m_items.first;
    } else {
        m_current = region->getNextIntersectingRect(nullptr, rect);
        m_state = m_current ? eWalkIntersecting : eFinished;
    }
}

Rect Region::const_intersector::piece() const noexcept
{
    const Rect& whole = m_single ? m_region->m_extents : m_current->value;
    return whole.intersected(m_rect).movedBy(-m_offset.x, -m_offset.y);
}

Region::const_intersector& Region::const_intersector::operator++() noexcept
{
    if (m_single) {
        m_state = eFinished;
    } else if (m_state == eWalkIntersecting) {
        m_current = m_region->getNextIntersectingRect(m_current, m_rect);
        if (!m_current)
            m_state = eFinished;
    } else if (m_state == eWalkAll) {
        m_current = m_current->next;
        if (!m_current)
            m_state = eFinished;
    }
    return *this;
}

} // namespace Qor::GP
