#include "pxl/StateSelector.h"

#include <algorithm>

namespace Qor::PXL {

const qor::symbol& StateSelector::getStateName(eState state)
{
    static const std::array<qor::symbol, eStateCount> names{
        qor::symbol("enabled"), qor::symbol("selected"), qor::symbol("down"),   qor::symbol("over"),
        qor::symbol("focus"),   qor::symbol("input"),    qor::symbol("dormant"),
    };
    return names[state];
}

void StateSelector::setState(const qor::symbol& state, bool required)
{
    for (std::size_t i = 0; i < eStateCount; ++i) {
        if (getStateName(static_cast<eState>(i)) == state) {
            m_requirements[i] = required ? ePresent : eAbsent;
            return;
        }
    }
}

bool StateSelector::testsAnything() const
{
    return std::any_of(m_requirements.begin(), m_requirements.end(), [](eRequirement r) { return r != eAny; });
}

} // namespace Qor::PXL
