/*
 * Matches a widget against a selector part made of an optional type, style class and id. An empty
 * part matches anything. The specificity weighs the parts that are given so that rules can be
 * ranked.
 */
#include "pxl/ClassSelector.h"

#include "pxl/Widget.h"

namespace Qor::PXL {

namespace {

// Most parts are not given: the empty symbol needs no trip through the intern table.
qor::symbol interned(const std::string& text) { return text.empty() ? qor::symbol() : qor::symbol(text); }

} // namespace

void ClassSelector::set(const std::string& type, const std::string& styleClass, const std::string& id)
{
    set(interned(type), interned(styleClass), interned(id));
}

void ClassSelector::set(const qor::symbol& type, const qor::symbol& styleClass, const qor::symbol& id)
{
    m_type = type;
    m_class = styleClass;
    m_id = id;
}

bool ClassSelector::doesClassIDapply(const qor::symbol& className) const
{
    if (m_type == qor::get_empty_symbol() || m_type == className)
        return true;
    const std::string& type = m_type.string();
    const std::string& name = className.string();
    // A type also matches template-style class names. For example, type "List" matches
    // "List<Item>", but not "List" followed by other letters, such as "Lists".
    return name.size() > type.size() && name[type.size()] == '<' && name.compare(0, type.size(), type) == 0;
}

bool ClassSelector::doesApply(const Widget& widget) const
{
    const qor::symbol& none = qor::get_empty_symbol();
    if (m_id != none && m_id != widget.getId())
        return false;
    if (m_class != none && m_class != widget.getStyle())
        return false;
    return doesClassIDapply(widget.getClass());
}

std::uint32_t ClassSelector::getSpecifity() const
{
    const qor::symbol& none = qor::get_empty_symbol();
    // An id counts 0x1000000 and a class 0x10000, so each outweighs any number of types below it.
    // For example, a class plus a type gives 0x10001.
    return (m_id != none ? 0x1000000u : 0u) + (m_class != none ? 0x10000u : 0u) + (m_type != none ? 1u : 0u);
}

} // namespace Qor::PXL
