#pragma once

#include <string_view>

namespace Qor::GP::DETAIL {

inline constexpr std::string_view unknownItemName = "?";

/// Names what an allocator hands out, for diagnostics; it records nothing.
class ResourceTrackerBase {
public:
    explicit ResourceTrackerBase(std::string_view itemName) : m_itemName(itemName) {}
    [[nodiscard]] std::string_view itemName() const noexcept { return m_itemName; }

private:
    std::string_view m_itemName;
};

class TUResourceTracker : public ResourceTrackerBase {
public:
    TUResourceTracker() : ResourceTrackerBase(unknownItemName) {}
};

} // namespace Qor::GP::DETAIL
