#pragma once

#include "pxl/StyleParser2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Qor::PXL {

/// Builds rules from what the grammar reads in one text: the pending compound, the chain of
/// compounds of the selector being read, the declaration being read and the rule under
/// construction. A broken rule is dropped whole, so nothing of it reaches the next rule.
class StyleRuleBuilder {
public:
    using tSimpleSelector = StyleParser2::tSimpleSelector;
    using tPropertyValue = StyleParser2::tPropertyValue;
    using tRule = StyleParser2::tRule;

    explicit StyleRuleBuilder(const std::string& sourceName);

    /// The compound the grammar fills while it reads one.
    [[nodiscard]] tSimpleSelector& pending() { return m_pending; }
    void onAttributeSelector(const StyleParser2::tAttrSelector& test) { m_pending.attributes.push_back(test); }
    void onStateSelector(const StyleParser2::tStateSelector& test) { m_pending.states.push_back(test); }

    /// True while no selector of the next rule has been read: an end of line then sets the
    /// rule's line.
    [[nodiscard]] bool awaitsRuleLine() const { return m_rule.selectors.empty() && m_chain.empty(); }
    void setRuleLine(std::uint32_t line) { m_rule.line = line; }

    void onSimpleSelector();
    /// False when a compound other than the subject tests states, which a selector cannot
    /// keep: the selector is then dropped rather than widened.
    [[nodiscard]] bool onSelector();

    void setPropertyName(std::string_view name) { m_propertyName.assign(name); }
    void setValue(tPropertyValue value) { m_value = std::move(value); }
    /// Stores the declaration read; one without a name or without a value stores nothing.
    void onProperty();
    /// The declaration being read is broken: it stores nothing.
    void dropDeclaration() { m_propertyName.clear(); }

    /// A selector of the rule is broken: the rule will store nothing.
    void breakRule();
    /// The rule read, when it is whole and has selectors and properties; the builder is then
    /// ready for the next rule in every case.
    [[nodiscard]] std::optional<tRule> onStyle();
    /// Forgets everything of the rule under construction.
    void dropRule();

private:
    [[nodiscard]] bool transferSelector(Selector& selector) const;

    qor::symbol m_sourceName;
    tSimpleSelector m_pending;
    std::vector<tSimpleSelector> m_chain;
    std::string m_propertyName;
    tPropertyValue m_value;
    tRule m_rule;
    bool m_broken = false;
};

} // namespace Qor::PXL
