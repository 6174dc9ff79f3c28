/*
 * Tests a widget's seven named states through a table of name and predicate pairs indexed by
 * eState. Each state has a requirement of present, absent or any. setState fills the requirements
 * from names read in a sheet, and doesApply checks each state that is asked for against its
 * predicate.
 */
#include "pxl/StateSelector.h"

#include "pxl/Pane.h"
#include "pxl/Widget.h"

#include <algorithm>

namespace Qor::PXL {

namespace {

// Both the widget's own flag and its parents' flag are needed; either one missing reads as not
// enabled.
bool isEnabled(const Widget& w) { return w.hasFlags(Widget::eEnabled | Widget::eParentsEnabled); }
bool isSelected(const Widget& w) { return w.hasFlags(Widget::eSelected); }
// Pressed means pressed with the left button: a right or middle press gives no pressed look.
constexpr int s_iLeftButton = 1;
bool isDown(const Widget& w)
{
    // Down only while this widget is the pane's pressed widget and button 1 is still held.
    return w.getPane() && w.getPane()->getPressedWidget() == &w && w.getPane()->isButtonHeld(s_iLeftButton);
}
bool isOver(const Widget& w) { return w.getPane() && w.getPane()->getHoverWidget() == &w; }
bool hasFocus(const Widget& w) { return w.getPane() && w.getPane()->getFocusWidget() == &w; }
bool hasInput(const Widget& w) { return w.getPane() && w.getPane()->getInputWidget() == &w; }
bool isDormant(const Widget& w) { return w.isDormant(); }

} // namespace

// The order must follow eState, because the requirements array and getStateName both index by it.
const std::array<StateSelector::tStateDescriptor, StateSelector::eStateCount> StateSelector::s_StateDescriptors{{
    {qor::symbol(std::string("enabled")), &isEnabled},
    {qor::symbol(std::string("selected")), &isSelected},
    {qor::symbol(std::string("down")), &isDown},
    {qor::symbol(std::string("over")), &isOver},
    {qor::symbol(std::string("focus")), &hasFocus},
    {qor::symbol(std::string("input")), &hasInput},
    {qor::symbol(std::string("dormant")), &isDormant},
}};

const qor::symbol& StateSelector::getStateName(eState state)
{
    return s_StateDescriptors[state].name;
}

void StateSelector::setState(const qor::symbol& state, bool required)
{
    for (std::size_t i = 0; i < eStateCount; ++i) {
        if (s_StateDescriptors[i].name == state) {
            // A later call for the same state overwrites the earlier requirement.
            m_requirements[i] = required ? ePresent : eAbsent;
            return;
        }
    }
}

bool StateSelector::doesApply(const Widget& widget) const
{
    for (std::size_t i = 0; i < eStateCount; ++i)
        if (m_requirements[i] != eAny && s_StateDescriptors[i].test(widget) != (m_requirements[i] == ePresent))
            return false;
    return true;
}

bool StateSelector::testsAnything() const
{
    return std::any_of(m_requirements.begin(), m_requirements.end(), [](eRequirement r) { return r != eAny; });
}

std::uint32_t StateSelector::getSpecifity() const
{
    // For example, two states asked for give 512.
    return 256u * std::uint32_t(std::count_if(m_requirements.begin(), m_requirements.end(),
                                               [](eRequirement r) { return r != eAny; }));
}

} // namespace Qor::PXL
