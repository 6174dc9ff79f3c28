#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace Qor::GP::DETAIL {

template <class T>
struct ListItem {
    ListItem* prev = nullptr;
    ListItem* next = nullptr;
    T value{};
};

/// Head of a doubly linked list; empty when both ends are null.
template <class T>
struct ListBase {
    using Item = ListItem<T>;
    Item* first = nullptr;
    Item* last = nullptr;
};

/// A list that owns its items and gives each back through `Owner::releaseItem`.
template <class Base, class Owner>
class OwnerListImpl : public Base {
public:
    using Item = typename Base::Item;

    OwnerListImpl() = default;
    OwnerListImpl(const OwnerListImpl&) = delete;
    OwnerListImpl& operator=(const OwnerListImpl&) = delete;

protected:
    /// Links `item` before `pos`; a null `pos` appends.
    void linkBefore(Item* pos, Item* item) noexcept
    {
        item->next = pos;
        item->prev = pos ? pos->prev : this->last;
        (item->prev ? item->prev->next : this->first) = item;
        (pos ? pos->prev : this->last) = item;
    }
    void unlinkItem(Item* item) noexcept
    {
        (item->prev ? item->prev->next : this->first) = item->next;
        (item->next ? item->next->prev : this->last) = item->prev;
        item->prev = item->next = nullptr;
    }
    /// An owner that can take a whole chain back at once (one lock instead of one per item)
    /// gets it through `releaseChain`.
    void releaseChain() noexcept
    {
        if constexpr (requires(Item* p) { Owner::releaseChain(p); }) {
            if (this->first)
                Owner::releaseChain(this->first);
        } else {
            for (Item* p = this->first; p;) {
                Item* next = p->next;
                Owner::releaseItem(p);
                p = next;
            }
        }
        this->first = this->last = nullptr;
    }
};

/// An owning list that also keeps its number of items.
template <class Base, class Owner>
class CountedListImpl : public OwnerListImpl<Base, Owner> {
public:
    using Item = typename Base::Item;

    CountedListImpl() = default;
    ~CountedListImpl() { releaseAll(); }

    [[nodiscard]] bool isEmpty() const noexcept { return !this->first; }

    void insertBefore(Item* pos, Item* item) noexcept
    {
        this->linkBefore(pos, item);
        ++count;
    }
    void append(Item* item) noexcept { insertBefore(nullptr, item); }
    void unlink(Item* item) noexcept
    {
        this->unlinkItem(item);
        --count;
    }
    void remove(Item* item) noexcept
    {
        unlink(item);
        Owner::releaseItem(item);
    }
    void releaseAll() noexcept
    {
        this->releaseChain();
        count = 0;
    }
    /// Releases this list's items and takes over the other's; the other is left empty.
    void expropriate(CountedListImpl& other) noexcept
    {
        if (&other == this)
            return;
        releaseAll();
        this->first = std::exchange(other.first, nullptr);
        this->last = std::exchange(other.last, nullptr);
        count = std::exchange(other.count, 0);
    }

    std::int32_t count = 0;
};

/// A plain owning doubly linked list of heap items.
template <class T>
class OwnerListBase : public ListBase<T> {
public:
    using Item = ListItem<T>;

    OwnerListBase() = default;
    OwnerListBase(const OwnerListBase&) = delete;
    OwnerListBase& operator=(const OwnerListBase&) = delete;
    ~OwnerListBase() { clear(); }

    [[nodiscard]] bool isEmpty() const noexcept { return !this->first; }

    /// Takes ownership of `item` and appends it.
    Item* pushBack(std::unique_ptr<Item> item) noexcept
    {
        Item* p = item.release();
        p->next = nullptr;
        p->prev = this->last;
        (this->last ? this->last->next : this->first) = p;
        this->last = p;
        return p;
    }
    /// Unlinks `item` and hands it back to the caller.
    std::unique_ptr<Item> take(Item* item) noexcept
    {
        (item->prev ? item->prev->next : this->first) = item->next;
        (item->next ? item->next->prev : this->last) = item->prev;
        item->prev = item->next = nullptr;
        return std::unique_ptr<Item>(item);
    }
    void clear() noexcept
    {
        while (this->first)
            take(this->first);
    }
};

} // namespace Qor::GP::DETAIL
