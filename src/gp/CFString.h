#pragma once

#include "gp/CharSequence.h"
#include "platform/cf/String.h"

namespace Qor::GP {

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
