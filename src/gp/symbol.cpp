/*
 * Interns texts in a process-wide hash table, so each distinct text is stored once and symbols
 * compare by pointer. A lookup hashes the text with CityHash outside the lock. Under the mutex it
 * then walks the circular list of one bucket, and on a miss it creates and links a new entry.
 * Entries are separate heap nodes that stay in place when grow replaces the bucket array, so
 * pointers held by symbols stay valid until the table is destroyed.
 */
#include "gp/symbol.h"

#include "gp/CityHash.h"

#include <cstring>
#include <ostream>

namespace qor {

symbol_table::symbol_table() : m_pBuckets(std::make_unique<DETAIL::symbol_link[]>(initial_bucket_count)) {}

symbol_table::~symbol_table()
{
    std::lock_guard lock(m_mtx);
    // Bucket heads live inside the array; only entries are separate allocations, freed by casting
    // each link back to its entry.
    for (std::size_t i = 0; i < m_count; ++i) {
        DETAIL::symbol_link& head = m_pBuckets[i];
        DETAIL::symbol_link* p = head.next;
        while (p != &head) {
            DETAIL::symbol_link* next = p->next;
            delete static_cast<DETAIL::symbol_entry*>(p);
            p = next;
        }
        head.next = &head;
    }
}

const DETAIL::symbol_entry* symbol_table::intern(std::string_view text)
{
    // Hashing before taking the mutex keeps the critical section down to the bucket walk and the
    // insertion.
    const std::uint64_t h = cityHash64(text);
    std::lock_guard lock(m_mtx);
    // m_count is a power of two (4096, then doubled by grow), so the mask picks the bucket: hash
    // 0x1234 with 4096 buckets lands in bucket 0x234.
    DETAIL::symbol_link* head = &m_pBuckets[h & (m_count - 1)];
    // Texts compare by length and bytes: a slice of a longer buffer must match the entry
    // of the same text and never be read past its end.
    for (DETAIL::symbol_link* p = head->next; p != head; p = p->next) {
        const auto* entry = static_cast<const DETAIL::symbol_entry*>(p);
        if (entry->hash == h && entry->text == text)
            return entry;
    }
    // The entry is built before growing; if grow throws, the unique_ptr frees it and nothing has
    // been linked.
    auto entry = std::make_unique<DETAIL::symbol_entry>(text, h);
    if (m_entries >= m_count) {
        grow();
        // The bucket array has been replaced, so the head is recomputed with the new mask.
        head = &m_pBuckets[h & (m_count - 1)];
    }
    entry->next = head->next;
    head->next = entry.get();
    ++m_entries;
    // From here the bucket list owns the entry, and the destructor frees it.
    return entry.release();
}

// Doubles the buckets and relinks every entry; a failed allocation leaves the table as it was.
void symbol_table::grow()
{
    const std::size_t count = m_count * 2;
    auto buckets = std::make_unique<DETAIL::symbol_link[]>(count);
    for (std::size_t i = 0; i < m_count; ++i) {
        DETAIL::symbol_link& old = m_pBuckets[i];
        for (DETAIL::symbol_link* p = old.next; p != &old;) {
            DETAIL::symbol_link* next = p->next;
            // Entries are placed by their stored hash, so growing never rehashes any text.
            DETAIL::symbol_link& head = buckets[static_cast<DETAIL::symbol_entry*>(p)->hash & (count - 1)];
            p->next = head.next;
            head.next = p;
            p = next;
        }
    }
    // The old array is released only after every entry has been relinked into the new one.
    m_pBuckets = std::move(buckets);
    m_count = count;
}

std::size_t symbol_table::size() const
{
    std::lock_guard lock(m_mtx);
    return m_entries;
}

std::size_t symbol_table::bucket_count() const
{
    std::lock_guard lock(m_mtx);
    return m_count;
}

symbol_table& get_symbol_table()
{
    static symbol_table s_table;
    return s_table;
}

const symbol& get_empty_symbol()
{
    // The empty text is interned once, so every default-constructed symbol shares this entry and
    // equals symbol("", 0).
    static const symbol s_empty_symbol("", 0);
    return s_empty_symbol;
}

symbol::symbol() : m_entry(get_empty_symbol().m_entry) {}

symbol::symbol(const std::string& text) : m_entry(get_symbol_table().intern(text)) {}

symbol::symbol(const char* text, std::size_t length)
    : m_entry(get_symbol_table().intern(std::string_view(text, length)))
{
}

bool symbol::operator==(const char* text) const noexcept
{
    // strcmp stops at the first NUL, so only the stored text up to that byte takes part in the
    // comparison.
    return text != nullptr && std::strcmp(m_entry->text.c_str(), text) == 0;
}

std::ostream& operator<<(std::ostream& out, const symbol& s)
{
    // write is used rather than <<, so every byte of the text is printed, embedded NULs included.
    return out.write(s.string().data(), static_cast<std::streamsize>(s.string().size()));
}

} // namespace qor
