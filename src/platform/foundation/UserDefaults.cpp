/*
 * Keeps two in-memory maps behind one mutex, one for values the program sets and one for
 * registered defaults, and every read looks in the set map first and then the registered one. The
 * typed getters all go through objectForKey and then convert. A missing key or a value of another
 * kind gives the type's default value, except that bool and long are read as each other.
 */
#include "platform/foundation/UserDefaults.h"

namespace platform::foundation {
namespace {

// Gives the held value only when it is exactly a T, else T{}, so a missing key and a mismatched
// kind look the same: a double 2.5 read as long gives 0, not 2.
template <typename T>
T valueAs(const std::optional<UserDefaults::Value>& value)
{
    if (value)
        if (const T* typed = std::get_if<T>(&*value))
            return *typed;
    return T{};
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    // The one shared instance, built on first call; initialization of a function-local static is
    // thread-safe.
    static UserDefaults s_defaults;
    return s_defaults;
}

void UserDefaults::registerDefaults(const std::map<std::string, Value>& defaults)
{
    std::lock_guard lock(m_mtx);
    // Assignment rather than insert, so a key registered again takes the new value.
    for (const auto& [key, value] : defaults)
        m_registered[key] = value;
}

void UserDefaults::setObject(const std::string& key, Value value)
{
    std::lock_guard lock(m_mtx);
    m_set[key] = std::move(value);
}

void UserDefaults::removeObject(const std::string& key)
{
    std::lock_guard lock(m_mtx);
    m_set.erase(key);
}

std::optional<UserDefaults::Value> UserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard lock(m_mtx);
    // A set value shadows the registered one; removeObject erases only from m_set, so the
    // registered default shows again afterwards.
    if (auto it = m_set.find(key); it != m_set.end())
        return it->second;
    if (auto it = m_registered.find(key); it != m_registered.end())
        return it->second;
    return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    const auto value = objectForKey(key);
    // A long counts as a bool: 0 is false, any other number, for example -3, is true.
    if (value && std::holds_alternative<long>(*value))
        return std::get<long>(*value) != 0;
    return valueAs<bool>(value);
}

long UserDefaults::integerForKey(const std::string& key) const
{
    const auto value = objectForKey(key);
    // A bool reads as 1 or 0; any other kind, double included, gives 0 through valueAs.
    if (value && std::holds_alternative<bool>(*value))
        return std::get<bool>(*value) ? 1 : 0;
    return valueAs<long>(value);
}

std::string UserDefaults::stringForKey(const std::string& key) const
{
    return valueAs<std::string>(objectForKey(key));
}

std::vector<std::string> UserDefaults::stringArrayForKey(const std::string& key) const
{
    return valueAs<std::vector<std::string>>(objectForKey(key));
}

void UserDefaults::resetForTests()
{
    std::lock_guard lock(m_mtx);
    // Registered defaults are forgotten too, not only set values.
    m_registered.clear();
    m_set.clear();
}

} // namespace platform::foundation
