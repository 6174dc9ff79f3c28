#pragma once

#include <cstdint>
#include <vector>

namespace Qor::PXL {

/// The line of every position of one text, counted from 1. CR LF, a lone CR and a lone LF each
/// end one line. Lines come from positions rather than from a running count, so a branch the
/// reader gives back can never count a line twice.
class StyleLineIndex {
public:
    StyleLineIndex(const char* first, const char* last);

    [[nodiscard]] std::uint32_t lineAt(const char* position) const;
    /// The length of the end of line at position: 2 for CR LF, 1 for CR or LF, else 0.
    [[nodiscard]] static int endOfLineLength(const char* position, const char* last)
    {
        if (position == last || (*position != '\n' && *position != '\r'))
            return 0;
        return *position == '\r' && position + 1 != last && position[1] == '\n' ? 2 : 1;
    }

private:
    std::vector<const char*> m_lineStarts;
    /// The index of the line found last: the reader asks mostly about the same or the next line.
    mutable std::size_t m_hint = 0;
};

} // namespace Qor::PXL
