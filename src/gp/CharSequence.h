#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Qor::GP {

/// A view of characters: a pointer and a length. It does not own the characters, which must
/// outlive it.
template <class T>
class CharSequence {
public:
    constexpr CharSequence() = default;
    constexpr CharSequence(const T* data, std::size_t length) : m_pData(data), m_length(length) {}
    /// A NUL-terminated text.
    constexpr CharSequence(const T* text) : m_pData(text), m_length(std::char_traits<T>::length(text)) {}
    CharSequence(const std::basic_string<T>& text) : m_pData(text.data()), m_length(text.size()) {}
    constexpr CharSequence(std::basic_string_view<T> text) : m_pData(text.data()), m_length(text.size()) {}
    CharSequence(std::nullptr_t) = delete;

    [[nodiscard]] constexpr const T* data() const { return m_pData; }
    [[nodiscard]] constexpr std::size_t length() const { return m_length; }
    [[nodiscard]] constexpr bool empty() const { return m_length == 0; }
    [[nodiscard]] constexpr std::basic_string_view<T> view() const { return {m_pData, m_length}; }
    [[nodiscard]] std::basic_string<T> str() const { return std::basic_string<T>(m_pData, m_length); }

private:
    const T* m_pData = nullptr;
    std::size_t m_length = 0;
};

} // namespace Qor::GP
