/*
 * Delivers named notifications to observers stored in a map keyed by increasing ids, so iterating
 * the map follows the order the observers were added. post copies the matching observers under the
 * lock, then calls each one with the lock released. Before each call it checks again that the id
 * is still registered.
 */
#include "platform/foundation/NotificationCenter.h"

#include <vector>

namespace platform::foundation {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* s_pCenter = new NotificationCenter; // never destroyed: posts may come late at exit
    return *s_pCenter;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(std::string name, Callback fn)
{
    std::lock_guard lock(m_mtx);
    const ObserverId id = m_nextId++;
    m_observers.emplace(id, std::make_shared<tObserver>(tObserver{std::move(name), std::move(fn)}));
    return id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    std::lock_guard lock(m_mtx);
    m_observers.erase(id);
}

void NotificationCenter::post(const Notification& notification)
{
    // The shared pointers keep each snapshot observer alive even if it is removed during the post.
    std::vector<std::pair<ObserverId, std::shared_ptr<tObserver>>> matching;
    {
        std::lock_guard lock(m_mtx);
        for (const auto& [id, observer] : m_observers)
            if (observer->name == notification.name)
                matching.emplace_back(id, observer);
    }
    for (const auto& [id, observer] : matching) {
        {
            // An observer removed by an earlier one in this post is not called.
            std::lock_guard lock(m_mtx);
            if (!m_observers.contains(id))
                continue;
        }
        // Called without the lock, so the callback may add, remove or post on this same centre
        // without deadlocking.
        observer->fn(notification);
    }
}

} // namespace platform::foundation
