#pragma once

#include "platform/appkit/Types.h"

#include <vector>

namespace platform::appkit {

/// NSArray: an immutable list of objects (run-time class "NSArray"); each object is retained
/// while it is listed.
class Array {
public:
    /// A new array of `objects`, in order, autoreleased into the innermost pool.
    static objc::id create(const std::vector<objc::id>& objects = {});
    /// 0 for nil and for another object.
    static NSUInteger count(objc::id array);
    /// nil past the end.
    static objc::id objectAtIndex(objc::id array, NSUInteger index);
};

} // namespace platform::appkit
