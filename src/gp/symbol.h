#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace qor {

namespace DETAIL {

/// A bucket head, and the first member of every entry: bucket lists are circular, so the
/// walk ends when it comes back to the head.
struct symbol_link {
    symbol_link* next = this;
};

struct symbol_entry : symbol_link {
    symbol_entry(std::string_view text, std::uint64_t hash) : hash(hash), text(text) {}
    // The hash sits beside the link, so a lookup that meets another text mostly stops
    // before reading it.
    const std::uint64_t hash;
    const std::string text;
};

} // namespace DETAIL

/// The process-wide intern table: buckets of circular lists under one mutex. The bucket array
/// doubles when the entries outnumber the buckets; entries never move, so symbols stay valid.
class symbol_table {
public:
    static constexpr std::size_t initial_bucket_count = 4096;

    symbol_table();
    ~symbol_table();
    symbol_table(const symbol_table&) = delete;
    symbol_table& operator=(const symbol_table&) = delete;

    /// The entry holding exactly these bytes, created on first sight.
    [[nodiscard]] const DETAIL::symbol_entry* intern(std::string_view text);

    /// Number of distinct texts; for tests and diagnostics.
    [[nodiscard]] std::size_t size() const;
    /// Number of buckets, a power of two; for tests and diagnostics.
    [[nodiscard]] std::size_t bucket_count() const;

private:
    void grow();

    std::unique_ptr<DETAIL::symbol_link[]> m_pBuckets;
    std::size_t m_count = initial_bucket_count;
    std::size_t m_entries = 0;
    mutable std::mutex m_mtx;
};

symbol_table& get_symbol_table();

/// An interned, immutable text. Equality, ordering and hashing cost one pointer operation.
class symbol {
public:
    symbol();
    explicit symbol(const std::string& text);
    symbol(const char* text, std::size_t length);

    [[nodiscard]] const std::string& string() const noexcept { return m_entry->text; }
    [[nodiscard]] std::uint64_t hash() const noexcept { return m_entry->hash; }

    /// False for a null text.
    bool operator==(const char* text) const noexcept;
    bool operator==(const symbol& other) const noexcept = default;
    bool operator<(const symbol& other) const noexcept { return std::less<>{}(m_entry, other.m_entry); }

private:
    const DETAIL::symbol_entry* m_entry;
};

const symbol& get_empty_symbol();

std::ostream& operator<<(std::ostream& out, const symbol& s);

} // namespace qor

template <>
struct std::hash<qor::symbol> {
    std::size_t operator()(const qor::symbol& s) const noexcept { return static_cast<std::size_t>(s.hash()); }
};
