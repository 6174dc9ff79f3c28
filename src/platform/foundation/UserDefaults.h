#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::foundation {

/// NSUserDefaults, kept in memory for the life of the process: what the program sets wins
/// over the registered defaults. Nothing is written to disk. Any thread.
class UserDefaults {
public:
    using Value = std::variant<bool, long, double, std::string, std::vector<std::string>>;

    static UserDefaults& standard();

    /// Adds defaults (a later registration of a key replaces the earlier one).
    void registerDefaults(const std::map<std::string, Value>& defaults);
    void setObject(const std::string& key, Value value);
    void removeObject(const std::string& key);
    [[nodiscard]] std::optional<Value> objectForKey(const std::string& key) const;

    /// false, 0 or empty when the key is missing or holds another kind of value.
    [[nodiscard]] bool boolForKey(const std::string& key) const;
    [[nodiscard]] long integerForKey(const std::string& key) const;
    [[nodiscard]] std::string stringForKey(const std::string& key) const;
    [[nodiscard]] std::vector<std::string> stringArrayForKey(const std::string& key) const;

    /// For tests: forgets everything.
    void resetForTests();

private:
    mutable std::mutex m_mtx;
    std::map<std::string, Value> m_registered;
    std::map<std::string, Value> m_set;
};

} // namespace platform::foundation
