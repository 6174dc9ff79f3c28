#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>

namespace Qor::PXL {

/// The messages of one style-sheet load: each distinct one once, at most a fixed number, and a
/// count of the rest, so that a hostile sheet cannot flood the log or memory.
class StyleMessageLimit {
public:
    static constexpr std::size_t s_maxMessages = 1000;

    /// True when the message is to be recorded: new in this load and within the limit.
    [[nodiscard]] bool admit(const std::string& message);
    /// New messages met after the limit.
    [[nodiscard]] std::size_t getSuppressed() const { return m_suppressed; }

private:
    std::unordered_set<std::string> m_seen;
    std::size_t m_suppressed = 0;
};

} // namespace Qor::PXL
