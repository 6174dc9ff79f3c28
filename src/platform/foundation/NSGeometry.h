/*
 * Defines the plain point, size, rectangle and range value types with member-wise equality. It
 * also gives each of them an Objective-C type-encoding string.
 */
#pragma once

#include "platform/objc/Encoding.h"

#include <cstdint>

namespace platform::foundation {

using CGFloat = double;
using NSInteger = long;
using NSUInteger = unsigned long;

/// Points, sizes and rectangles in the bottom-left-origin coordinates of the window system.
struct NSPoint {
    CGFloat x = 0;
    CGFloat y = 0;
    bool operator==(const NSPoint&) const = default;
};

struct NSSize {
    CGFloat width = 0;
    CGFloat height = 0;
    bool operator==(const NSSize&) const = default;
};

struct NSRect {
    NSPoint origin;
    NSSize size;
    bool operator==(const NSRect&) const = default;
};

struct NSRange {
    NSUInteger location = 0;
    NSUInteger length = 0;
    bool operator==(const NSRange&) const = default;
};

} // namespace platform::foundation

namespace platform::objc {

// The letters must follow the field types: d for each CGFloat double, Q for each unsigned
// NSUInteger; changing a field means changing its string.
template <> struct Encoding<foundation::NSPoint> { static constexpr std::string_view value = "{CGPoint=dd}"; };
template <> struct Encoding<foundation::NSSize> { static constexpr std::string_view value = "{CGSize=dd}"; };
template <> struct Encoding<foundation::NSRect> {
    static constexpr std::string_view value = "{CGRect={CGPoint=dd}{CGSize=dd}}";
};
template <> struct Encoding<foundation::NSRange> { static constexpr std::string_view value = "{_NSRange=QQ}"; };

} // namespace platform::objc
