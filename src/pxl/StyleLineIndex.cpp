/*
 * Maps text positions to line numbers counted from 1: the constructor records where every line
 * starts, once, and lineAt answers from the line it found last or its next line when it can, else
 * by binary search over those starts.
 */
#include "pxl/StyleLineIndex.h"

#include <algorithm>
#include <cstring>

namespace Qor::PXL {

StyleLineIndex::StyleLineIndex(const char* first, const char* last)
{
    m_lineStarts.push_back(first);
    if (first == last)
        return; // an empty text may come without storage: memchr must not see its null
    if (!std::memchr(first, '\r', static_cast<std::size_t>(last - first))) {
        // The common case, LF only, at the speed of memchr.
        for (const char* p = first; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(last - p))));)
            m_lineStarts.push_back(++p);
        return;
    }
    for (const char* p = first; p != last;) {
        if (*p != '\n' && *p != '\r') {
            ++p;
            continue;
        }
        p += endOfLineLength(p, last);
        m_lineStarts.push_back(p);
    }
}

std::uint32_t StyleLineIndex::lineAt(const char* position) const
{
    const std::size_t count = m_lineStarts.size();
    // Only when the position is not before the hinted line's start are the hinted line and the one
    // after it tried.
    if (std::size_t k = m_hint; m_lineStarts[k] <= position) {
        for (const std::size_t near = k + 2; k < near; ++k) {
            if (k + 1 == count || position < m_lineStarts[k + 1]) {
                m_hint = k;
                return static_cast<std::uint32_t>(k + 1);
            }
        }
    }
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    // upper_bound counts the starts at or before position, and that count is the line: with starts
    // at 0, 5 and 9, position 6 gives 2; a position before first gives 0, raised to 1.
    const auto line = static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - m_lineStarts.begin(), 1));
    m_hint = line - 1;
    return static_cast<std::uint32_t>(line);
}

} // namespace Qor::PXL
