#include "pxl/StyleLineIndex.h"

#include <algorithm>

namespace Qor::PXL {

StyleLineIndex::StyleLineIndex(const char* first, const char* last)
{
    m_lineStarts.push_back(first);
    for (const char* p = first; p != last;) {
        const int length = endOfLineLength(p, last);
        if (length == 0) {
            ++p;
            continue;
        }
        p += length;
        m_lineStarts.push_back(p);
    }
}

std::uint32_t StyleLineIndex::lineAt(const char* position) const
{
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return static_cast<std::uint32_t>(std::max<std::ptrdiff_t>(after - m_lineStarts.begin(), 1));
}

int StyleLineIndex::endOfLineLength(const char* position, const char* last)
{
    if (position == last)
        return 0;
    if (*position == '\n')
        return 1;
    if (*position != '\r')
        return 0;
    return position + 1 != last && position[1] == '\n' ? 2 : 1;
}

} // namespace Qor::PXL
