#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::foundation {

/// A posted notification: its name and the object the poster attached (empty for none).
/// Observers take the object out with std::any_cast, which answers null for another type.
struct Notification {
    std::string name;
    std::any object;
};

/// An in-process notification centre (NSNotificationCenter). Observers are called
/// synchronously on the posting thread, in the order they were added. It is never backed by
/// a bus or a socket: only this process can post to it.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;
    /// Names an observer; 0 is never handed out.
    using ObserverId = std::uint64_t;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    /// The process's centre; lives to process exit.
    static NotificationCenter& defaultCenter();

    /// Calls `fn` for every notification of `name`, whoever posts it.
    ObserverId addObserver(std::string name, Callback fn);
    /// Idempotent. Once it returns, no later post reaches the observer; a call already under
    /// way on another thread may still finish.
    void removeObserver(ObserverId id);
    /// Calls every observer of the notification's name, with no lock held, so observers may
    /// add, remove and post. Any thread.
    void post(const Notification& notification);

private:
    struct tObserver {
        std::string name;
        Callback fn;
    };
    mutable std::mutex m_mtx;
    std::map<ObserverId, std::shared_ptr<tObserver>> m_observers;
    ObserverId m_nextId = 1;
};

} // namespace platform::foundation
