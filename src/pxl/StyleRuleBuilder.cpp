#include "pxl/StyleRuleBuilder.h"

#include <utility>

namespace Qor::PXL {

namespace {

std::string typeText(const StyleParser2::tSimpleSelector& compound)
{
    if (compound.type == "*")
        return {};
    if (compound.argument.empty())
        return compound.type;
    return compound.type + "<" + compound.argument + ">";
}

void transferAttributes(const StyleParser2::tSimpleSelector& compound, AttibuteSelector& into)
{
    for (const auto& test : compound.attributes)
        into.setAttribute(test.name, test.op, test.value);
}

} // namespace

StyleRuleBuilder::StyleRuleBuilder(const std::string& sourceName) : m_sourceName(sourceName) {}

void StyleRuleBuilder::onSimpleSelector()
{
    if (m_pending.type.empty() && m_pending.styleClass.empty() && m_pending.id.empty() && m_pending.states.empty()
        && m_pending.attributes.empty())
        return;
    m_chain.push_back(std::move(m_pending));
    m_pending = {};
}

bool StyleRuleBuilder::onSelector()
{
    if (m_chain.empty())
        return true;
    Selector selector(static_cast<std::int32_t>(m_rule.line), m_sourceName);
    const bool whole = transferSelector(selector);
    m_chain.clear();
    if (whole)
        m_rule.selectors.push_back(std::move(selector));
    return whole;
}

bool StyleRuleBuilder::transferSelector(Selector& selector) const
{
    const tSimpleSelector& subject = m_chain.back();
    selector.getClassSelector().set(typeText(subject), subject.styleClass, subject.id);
    transferAttributes(subject, selector.getAttributeSelector());
    for (const auto& test : subject.states)
        selector.getStateSelector().setState(test.state, !test.negated);
    bool whole = true;
    selector.getParents().reserve(m_chain.size() - 1);
    for (std::size_t i = m_chain.size() - 1; i-- > 0;) {
        const tSimpleSelector& compound = m_chain[i];
        // A state test on an ancestor cannot be kept; dropping it would widen the match.
        if (!compound.states.empty())
            whole = false;
        auto& parent = selector.getParents().emplace_back(typeText(compound), compound.styleClass, compound.id,
                                                          m_chain[i + 1].direct);
        transferAttributes(compound, parent.attributePart);
    }
    return whole;
}

void StyleRuleBuilder::onProperty()
{
    if (!m_propertyName.empty() && !std::holds_alternative<std::monostate>(m_value.value)) {
        if (m_rule.properties.empty())
            m_rule.properties.reserve(4);
        m_rule.properties.push_back(Property{std::move(m_value.value), qor::symbol(m_propertyName), m_value.unit});
    }
    m_propertyName.clear();
    m_value = {};
}

void StyleRuleBuilder::breakRule()
{
    m_broken = true;
    m_chain.clear();
    m_pending = {};
}

std::optional<StyleRuleBuilder::tRule> StyleRuleBuilder::onStyle()
{
    std::optional<tRule> finished;
    if (!m_broken && !m_rule.selectors.empty() && !m_rule.properties.empty())
        finished = std::move(m_rule);
    dropRule();
    return finished;
}

void StyleRuleBuilder::dropRule()
{
    m_rule = {};
    m_chain.clear();
    m_pending = {};
    m_propertyName.clear();
    m_value = {};
    m_broken = false;
}

} // namespace Qor::PXL
