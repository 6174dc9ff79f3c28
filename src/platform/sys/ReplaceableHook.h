#pragma once

#include <mutex>
#include <utility>

namespace platform::sys {

/// A process-wide function object that tests may replace; an empty one means "the real thing".
/// Reading and replacing are thread-safe; the function runs on a copy, with no lock held.
template <class Function>
class ReplaceableHook {
public:
    [[nodiscard]] Function get() const
    {
        std::lock_guard lock(m_mtx);
        return m_function;
    }

    /// Returns the previous function.
    Function replace(Function function)
    {
        std::lock_guard lock(m_mtx);
        return std::exchange(m_function, std::move(function));
    }

private:
    mutable std::mutex m_mtx;
    Function m_function;
};

} // namespace platform::sys
