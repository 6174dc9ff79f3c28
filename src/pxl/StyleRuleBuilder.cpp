/*
 * Turns the grammar's callbacks into parser rules. Compounds are filled in the pending record,
 * pushed onto the chain by onSimpleSelector and turned into one Selector by onSelector;
 * declarations go through setPropertyName, value and onProperty; onStyle hands out the finished
 * rule and resets. breakRule marks the rule so that onStyle gives nothing for it.
 */
#include "pxl/StyleRuleBuilder.h"

#include <utility>

namespace Qor::PXL {

// Starts with four compound records so short selectors need no growth; the source name is held as
// a symbol.
StyleRuleBuilder::StyleRuleBuilder(const std::string& sourceName, StyleSymbolCache& symbols)
    : m_symbols(symbols), m_sourceName(sourceName), m_chain(4)
{
}

qor::symbol StyleRuleBuilder::typeSymbol(const tSimpleSelector& compound) const
{
    // "*" gives the empty symbol; with an argument the text is built, so type "List" and argument
    // "Item" give "List<Item>", made as a symbol directly and not through the cache.
    if (compound.type == "*")
        return {};
    if (compound.argument.empty())
        return m_symbols.get(compound.type);
    std::string text;
    text.reserve(compound.type.size() + compound.argument.size() + 2);
    text.append(compound.type).append("<").append(compound.argument).append(">");
    return qor::symbol(text);
}

namespace {

void transferAttributes(const StyleParser2::tSimpleSelector& compound, AttibuteSelector& into)
{
    for (const auto& test : compound.attributes)
        into.setAttribute(test.name, test.op, std::string(test.value));
}

} // namespace

void StyleRuleBuilder::clearPending()
{
    tSimpleSelector& compound = pending();
    // Clearing keeps the vectors' capacity, which lets records be reused without allocating.
    compound.type = compound.argument = compound.styleClass = compound.id = {};
    compound.states.clear();
    compound.attributes.clear();
    compound.direct = false;
}

void StyleRuleBuilder::clearChain()
{
    if (m_chainLength == 0)
        return;
    // Moves the pending record, with whatever it holds, to the front; the used records go behind
    // it for reuse.
    std::swap(m_chain[0], m_chain[m_chainLength]);
    m_chainLength = 0;
}

void StyleRuleBuilder::onSimpleSelector()
{
    const tSimpleSelector& compound = pending();
    // An empty compound adds nothing to the chain and leaves the pending record as it is.
    if (compound.type.empty() && compound.styleClass.empty() && compound.id.empty() && compound.states.empty()
        && compound.attributes.empty())
        return;
    // The pending record joins the chain; a new one is appended when the chain reaches the end, so
    // pending() stays in range.
    if (++m_chainLength == m_chain.size())
        m_chain.emplace_back();
    clearPending();
}

bool StyleRuleBuilder::onSelector()
{
    if (m_chainLength == 0)
        return true;
    // Built in place, and taken out again when it cannot be kept.
    if (m_rule.selectors.empty())
        m_rule.selectors.reserve(2); // rules mostly have one or two
    Selector& selector = m_rule.selectors.emplace_back(static_cast<std::int32_t>(m_rule.line), m_sourceName);
    const bool whole = transferSelector(selector);
    clearChain();
    if (!whole)
        m_rule.selectors.pop_back();
    return whole;
}

bool StyleRuleBuilder::transferSelector(Selector& selector) const
{
    const tSimpleSelector& subject = m_chain[m_chainLength - 1];
    selector.getClassSelector().set(typeSymbol(subject), m_symbols.get(subject.styleClass), m_symbols.get(subject.id));
    transferAttributes(subject, selector.getAttributeSelector());
    for (const auto& test : subject.states)
        selector.getStateSelector().setState(test.state, !test.negated);
    bool whole = true;
    selector.getParents().reserve(m_chainLength - 1);
    // Walks ancestors nearest first: with chain [A, B, C], C is the subject, B takes C's direct
    // flag and A takes B's, since a flag holds the relation written before its compound.
    for (std::size_t i = m_chainLength - 1; i-- > 0;) {
        const tSimpleSelector& compound = m_chain[i];
        // A state test on an ancestor cannot be kept; dropping it would widen the match.
        if (!compound.states.empty())
            whole = false;
        auto& parent = selector.getParents().emplace_back(typeSymbol(compound), m_symbols.get(compound.styleClass),
                                                          m_symbols.get(compound.id), m_chain[i + 1].direct);
        transferAttributes(compound, parent.attributePart);
    }
    return whole;
}

void StyleRuleBuilder::onProperty()
{
    // A declaration without a name, or whose value is still empty, is skipped; either way name,
    // value and unit are reset for the next.
    if (!m_propertyName.empty() && !std::holds_alternative<std::monostate>(m_value.value)) {
        if (m_rule.properties.empty())
            m_rule.properties.reserve(4);
        m_rule.properties.push_back(Property{std::move(m_value.value), m_symbols.get(m_propertyName), m_value.unit});
    }
    m_propertyName = {};
    m_value.value.emplace<std::monostate>();
    m_value.unit = Property::eNone;
}

void StyleRuleBuilder::breakRule()
{
    m_broken = true;
    m_chainLength = 0;
    clearPending();
}

std::optional<StyleRuleBuilder::tRule> StyleRuleBuilder::onStyle()
{
    std::optional<tRule> finished;
    // A broken rule, or one lacking selectors or properties, gives nothing, but dropRule resets
    // the builder in both cases.
    if (!m_broken && !m_rule.selectors.empty() && !m_rule.properties.empty())
        finished = std::move(m_rule);
    dropRule();
    return finished;
}

void StyleRuleBuilder::dropRule()
{
    m_rule = {};
    m_chainLength = 0;
    clearPending();
    m_propertyName = {};
    m_value = {};
    m_broken = false;
}

} // namespace Qor::PXL
