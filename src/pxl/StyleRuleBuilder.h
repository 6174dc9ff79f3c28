#pragma once

#include "pxl/StyleParser2.h"
#include "pxl/StyleSymbolCache.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Qor::PXL {

/// Builds rules from what the grammar reads in one text: the pending compound, the chain of
/// compounds of the selector being read, the declaration being read and the rule under
/// construction. A broken rule is dropped whole, so nothing of it reaches the next rule. The
/// texts it is given are views into the text being read, which must outlast the builder's use.
/// Compound records are reused from selector to selector, so reading one allocates nothing
/// once the first few are read.
class StyleRuleBuilder {
public:
    using tSimpleSelector = StyleParser2::tSimpleSelector;
    using tPropertyValue = StyleParser2::tPropertyValue;
    using tRule = StyleParser2::tRule;

    /// The names of the rules are interned through the cache, which must outlive the builder.
    StyleRuleBuilder(const std::string& sourceName, StyleSymbolCache& symbols);

    /// The compound the grammar fills while it reads one.
    [[nodiscard]] tSimpleSelector& pending() { return m_chain[m_chainLength]; }
    void onAttributeSelector(const StyleParser2::tAttrSelector& test) { pending().attributes.push_back(test); }
    void onStateSelector(const StyleParser2::tStateSelector& test) { pending().states.push_back(test); }

    /// True while no selector of the next rule has been read: an end of line then sets the
    /// rule's line.
    [[nodiscard]] bool awaitsRuleLine() const { return m_rule.selectors.empty() && m_chainLength == 0; }
    void setRuleLine(std::uint32_t line) { m_rule.line = line; }

    void onSimpleSelector();
    /// False when a compound other than the subject tests states, which a selector cannot
    /// keep: the selector is then dropped rather than widened.
    [[nodiscard]] bool onSelector();

    void setPropertyName(std::string_view name) { m_propertyName = name; }
    /// The value of the declaration being read, for the grammar to read into; a declaration
    /// that breaks leaves whatever it held to `onProperty` or `dropRule`, which store nothing
    /// of it.
    [[nodiscard]] tPropertyValue& value() { return m_value; }
    /// Stores the declaration read; one without a name or without a value stores nothing.
    void onProperty();
    /// The declaration being read is broken: it stores nothing.
    void dropDeclaration() { m_propertyName = {}; }

    /// A selector of the rule is broken: the rule will store nothing.
    void breakRule();
    /// The rule read, when it is whole and has selectors and properties; the builder is then
    /// ready for the next rule in every case.
    [[nodiscard]] std::optional<tRule> onStyle();
    /// Forgets everything of the rule under construction.
    void dropRule();

private:
    [[nodiscard]] bool transferSelector(Selector& selector) const;
    [[nodiscard]] qor::symbol typeSymbol(const tSimpleSelector& compound) const;
    void clearPending();
    /// Forgets the compounds read, keeping the pending one as it is.
    void clearChain();

    StyleSymbolCache& m_symbols;
    qor::symbol m_sourceName;
    /// The compounds of the selector being read, then the pending one; the records after it
    /// keep their storage for the next selectors.
    std::vector<tSimpleSelector> m_chain;
    std::size_t m_chainLength = 0;
    std::string_view m_propertyName;
    tPropertyValue m_value;
    tRule m_rule;
    bool m_broken = false;
};

} // namespace Qor::PXL
