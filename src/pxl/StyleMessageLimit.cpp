/*
 * Admits each distinct message once until s_maxMessages are stored; after that, new ones are only
 * counted, and repeats never are.
 */
#include "pxl/StyleMessageLimit.h"

namespace Qor::PXL {

bool StyleMessageLimit::admit(const std::string& message)
{
    if (m_seen.count(message))
        return false;
    if (m_seen.size() >= s_maxMessages) {
        ++m_suppressed;
        return false;
    }
    m_seen.insert(message);
    return true;
}

} // namespace Qor::PXL
