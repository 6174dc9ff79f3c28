#pragma once

#include "gp/symbol.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Qor::PXL {

class Widget;

/// What a selector asks of the widget's seven states.
class StateSelector {
public:
    enum eState : std::size_t { eEnabled, eSelected, eDown, eOver, eFocus, eInput, eDormant, eStateCount };
    enum eRequirement : std::uint32_t { eAbsent = 0, ePresent = 1, eAny = 2 };

    struct tStateDescriptor {
        qor::symbol name;
        bool (*test)(const Widget&);
    };
    /// The seven states in the order of the requirements.
    static const std::array<tStateDescriptor, eStateCount> s_StateDescriptors;

    /// The state's name as written in a sheet («down», «over», ...).
    [[nodiscard]] static const qor::symbol& getStateName(eState state);

    /// Sets the named state's requirement; an unknown name changes nothing.
    void setState(const qor::symbol& state, bool required);

    /// Every state asked for is as asked; a widget outside a pane is never down, over, focus
    /// or input.
    [[nodiscard]] bool doesApply(const Widget& widget) const;
    /// 256 per state asked for.
    [[nodiscard]] std::uint32_t getSpecifity() const;

    [[nodiscard]] eRequirement getRequirement(eState state) const { return m_requirements[state]; }
    /// True when some state is asked for.
    [[nodiscard]] bool testsAnything() const;

private:
    std::array<eRequirement, eStateCount> m_requirements{eAny, eAny, eAny, eAny, eAny, eAny, eAny};
};

} // namespace Qor::PXL
