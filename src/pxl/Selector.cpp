/*
 * Matches a widget against one selector: the subject's class part and, when asked, its attribute
 * part first, then the ancestor compounds, found by a recursive walk up from the widget's parent.
 * The full match is split in two, so the attribute tests can be rerun alone on a widget that
 * already passed the class and id tests. The specificity is the sum of the weights of every part.
 */
#include "pxl/Selector.h"

#include "pxl/Widget.h"

namespace Qor::PXL {

Selector::tParentSelector::tParentSelector(const std::string& type, const std::string& styleClass,
                                           const std::string& id, bool direct)
    : direct(direct)
{
    classPart.set(type, styleClass, id);
}

Selector::tParentSelector::tParentSelector(const qor::symbol& type, const qor::symbol& styleClass,
                                           const qor::symbol& id, bool direct)
    : direct(direct)
{
    classPart.set(type, styleClass, id);
}

Selector::Selector(std::int32_t line, const std::string& sourceName) : Selector(line, qor::symbol(sourceName)) {}

Selector::Selector(std::int32_t line, const qor::symbol& sourceName) : m_sourceName(sourceName), m_line(line) {}

bool Selector::doesWidgetApply(const Widget& widget, bool withAttributes) const
{
    if (!m_class.doesApply(widget))
        return false;
    if (withAttributes && !m_attributes.doesApply(widget))
        return false;
    return doesClassChainApply(widget, withAttributes);
}

bool Selector::doesClassChainApply(const Widget& subject, bool withAttributes) const
{
    return doesParentApply(0, subject, withAttributes);
}

// Depth-first search. Each ancestor that fits compound `index` is tried as the anchor for the rest
// of the chain, so a dead end higher up moves on to the next ancestor. A direct compound gives
// only the immediate parent one chance. Reaching the end of m_parents means every compound found a
// widget.
bool Selector::doesParentApply(std::size_t index, const Widget& child, bool withAttributes) const
{
    if (index == m_parents.size())
        return true;
    const tParentSelector& parent = m_parents[index];
    for (const Widget* w = child.getParent(); w; w = w->getParent()) {
        if (parent.classPart.doesApply(*w) && (!withAttributes || parent.attributePart.doesApply(*w)) &&
            doesParentApply(index + 1, *w, withAttributes))
            return true;
        if (parent.direct)
            return false;
    }
    return false;
}

bool Selector::doAttributesApply(const Widget& widget) const
{
    if (!m_attributes.doesApply(widget))
        return false;
    // The chain is walked again only when some ancestor has attribute tests; otherwise the earlier
    // class match still holds.
    for (const tParentSelector& parent : m_parents)
        if (!parent.attributePart.empty())
            return doesClassChainApply(widget, true);
    return true;
}

std::uint32_t Selector::getSpecifity() const
{
    // Each attribute test adds 16. For example, two subject tests and one state test add 32 + 256
    // = 288 on top of the class parts.
    const auto attributes = [](const AttibuteSelector& a) { return 16u * std::uint32_t(a.getAttributes().size()); };
    std::uint32_t sum = m_class.getSpecifity() + attributes(m_attributes) + m_states.getSpecifity();
    for (const tParentSelector& parent : m_parents)
        sum += parent.classPart.getSpecifity() + attributes(parent.attributePart);
    return sum;
}

} // namespace Qor::PXL
