#pragma once

#include "gp/CharSequence.h"
#include "platform/cf/String.h"

#include <string_view>

namespace Qor::GP {

/// A new string of the UTF-8 text, its invalid sequences dropped; the caller owns it.
[[nodiscard]] platform::cf::CFStringRef createStringFromUtf8(std::string_view text);

/// Owns one Core Foundation string made from UTF-8 text.
class CFString {
public:
    /// The second argument is not used.
    explicit CFString(const CharSequence<char>& text, bool = false);
    ~CFString();
    CFString(const CFString&) = delete;
    CFString& operator=(const CFString&) = delete;

    [[nodiscard]] platform::cf::CFStringRef get() const { return m_string; }
    operator platform::cf::CFStringRef() const { return m_string; }

private:
    platform::cf::CFStringRef m_string = nullptr;
};

} // namespace Qor::GP
