#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace platform::cf {

/// An immutable, reference-counted text of UTF-16 units. Cocoa strings are the same objects
/// (platform::foundation::NSString). Like Core Foundation, a text of plain ASCII is kept in
/// eight bits, and then hands out no direct pointer to UTF-16 units.
class String {
public:
    /// A new string holding one reference, which the caller owns.
    static const String* create(const char16_t* units, std::size_t count);
    static const String* createEmpty() { return create(nullptr, 0); }

    String(const String&) = delete;
    String& operator=(const String&) = delete;

    void retain() const { m_refs.fetch_add(1, std::memory_order_relaxed); }
    /// Frees the string with its last reference.
    void release() const;
    [[nodiscard]] int retainCount() const { return m_refs.load(std::memory_order_relaxed); }

    [[nodiscard]] std::size_t length() const { return m_bNarrow ? m_narrow.size() : m_wide.size(); }
    /// The units in one buffer, or null for a text kept in eight bits.
    [[nodiscard]] const char16_t* charactersPtr() const { return m_bNarrow ? nullptr : m_wide.data(); }
    /// Copies `count` units from `start`; the range must lie inside the text.
    void getCharacters(std::size_t start, std::size_t count, char16_t* out) const;

private:
    String() = default;
    ~String() = default;

    mutable std::atomic<int> m_refs{1};
    bool m_bNarrow = true;
    std::string m_narrow;
    std::u16string m_wide;
};

using CFStringRef = const String*;

/// Releasing null does nothing.
inline void CFRelease(CFStringRef string)
{
    if (string)
        string->release();
}

} // namespace platform::cf
