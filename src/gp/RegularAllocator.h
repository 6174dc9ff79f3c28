#pragma once

#include "gp/TURegularAllocator.h"

#include <mutex>

namespace Qor::GP::DA {

/// The pool with its recursive mutex. The pool itself takes no lock: callers hold `mutex()`
/// around each `allocate` and `deallocate` call.
class RegularAllocator : public DETAIL::TURegularAllocator {
public:
    using DETAIL::TURegularAllocator::TURegularAllocator;

    [[nodiscard]] std::recursive_mutex& mutex() noexcept { return m_mutex; }

private:
    std::recursive_mutex m_mutex;
};

} // namespace Qor::GP::DA
