#pragma once

#include "gp/TURegularAllocator.h"

#include <mutex>

namespace Qor::GP::DA {

/// The pool with its recursive mutex. Callers hold `mutex()` around each call; the calls take
/// it as well, so a caller that forgets cannot corrupt the free lists.
class RegularAllocator : public DETAIL::TURegularAllocator {
public:
    using DETAIL::TURegularAllocator::TURegularAllocator;

    [[nodiscard]] std::recursive_mutex& mutex() noexcept { return m_mutex; }

    void init() noexcept
    {
        std::lock_guard lock(m_mutex);
        TURegularAllocator::init();
    }
    void deInit() noexcept
    {
        std::lock_guard lock(m_mutex);
        TURegularAllocator::deInit();
    }
    [[nodiscard]] void* allocate(std::size_t size)
    {
        std::lock_guard lock(m_mutex);
        return TURegularAllocator::allocate(size);
    }
    void deallocate(void* object) noexcept
    {
        std::lock_guard lock(m_mutex);
        TURegularAllocator::deallocate(object);
    }

private:
    std::recursive_mutex m_mutex;
};

} // namespace Qor::GP::DA
