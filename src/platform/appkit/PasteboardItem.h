#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::appkit {

using PasteboardBytes = std::vector<std::uint8_t>;

/// One item on a pasteboard: its data by type (NSPasteboardItem).
class PasteboardItem {
public:
    /// Replaces the data of `type`.
    void setDataForType(PasteboardBytes data, const std::string& type) { m_data[type] = std::move(data); }
    /// The data of `type`, or null.
    [[nodiscard]] const PasteboardBytes* dataForType(const std::string& type) const
    {
        const auto it = m_data.find(type);
        return it == m_data.end() ? nullptr : &it->second;
    }
    [[nodiscard]] std::vector<std::string> types() const
    {
        std::vector<std::string> result;
        for (const auto& [type, data] : m_data)
            result.push_back(type);
        return result;
    }

private:
    std::map<std::string, PasteboardBytes> m_data;
};

} // namespace platform::appkit
