#pragma once

#include "platform/foundation/NSString.h"

#include <string>

namespace Qor::GP {

using platform::foundation::NSString;

/// Owns one Cocoa string (or none).
class NSStringRef {
public:
    NSStringRef() = default;
    ~NSStringRef();
    NSStringRef(const NSStringRef&) = delete;
    NSStringRef& operator=(const NSStringRef&) = delete;

    /// Holds a new string of the UTF-8 text instead of the old one; a null or empty text gives
    /// an empty string object when `emptyAsObject`, else nothing.
    void createWith(const char* text, bool emptyAsObject);
    void createWith(const std::string& text, bool emptyAsObject);
    /// Holds `string` instead of the old one, taking a new reference when `retain`.
    void assign(NSString* string, bool retain);

    [[nodiscard]] NSString* get() const { return m_pString; }

private:
    NSString* m_pString = nullptr;
};

/// A new string of the UTF-8 text, as NSStringRef::createWith makes it; the caller owns it.
[[nodiscard]] NSString* str2NSString(const char* text, bool emptyAsObject);
[[nodiscard]] NSString* str2NSString(const std::string& text, bool emptyAsObject);

} // namespace Qor::GP
