#pragma once

#include "platform/appkit/Types.h"
#include "platform/cf/String.h"

namespace platform::appkit {

/// NSAttributedString (run-time class "NSAttributedString"): a text; no attributes are kept.
class AttributedString {
public:
    /// A new attributed string over `text` (retained; null gives an empty text), autoreleased
    /// into the innermost pool.
    static objc::id create(cf::CFStringRef text = nullptr);
    /// Its text, owned by the attributed string; null for nil and for another object.
    static cf::CFStringRef string(objc::id attributed);
    /// The text's length in UTF-16 units; 0 for nil and for another object.
    static NSUInteger length(objc::id attributed);
};

} // namespace platform::appkit
