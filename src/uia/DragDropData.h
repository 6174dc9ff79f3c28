#pragma once

#include <cstdint>

namespace Qor::UIA {

/// An in-process payload of a drag; its users derive from it. It never leaves the process.
class DragDropData {
public:
    explicit DragDropData(std::uint32_t formatId = 0) : m_uFormatId(formatId) {}
    virtual ~DragDropData() = default;
    DragDropData(const DragDropData&) = default;
    DragDropData& operator=(const DragDropData&) = default;

    /// A format id from DragDropManager::registerFormat.
    [[nodiscard]] std::uint32_t getFormatId() const { return m_uFormatId; }

private:
    std::uint32_t m_uFormatId;
};

/// Names a registered in-process format.
struct DragDropFormat {
    std::uint32_t id = 0;
};

} // namespace Qor::UIA
