#pragma once

#include "pxl/StyleLineIndex.h"
#include "pxl/StyleParser2.h"
#include "pxl/StyleRuleBuilder.h"
#include "pxl/StyleSymbolCache.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Qor::PXL {

/// The reader of the style-sheet language over one text, calling its parser back for
/// constants, imports, errors and finished rules.
///
/// It is a recursive-descent reader with one function per named rule and the mechanics the
/// messages and records depend on: a sequence works on a copy of the position and commits on
/// success; alternatives and repetitions pass the position through as it is, also when a
/// recovered rule moved it and then failed; actions run at once and are never undone; an
/// expectation point records an error named by what was expected and every rule returns at
/// once up to the nearest guarded rule, which reports it and recovers by skipping, then
/// retrying or accepting. Only the first failed expectation is kept: the rules above it return
/// without trying their alternatives.
class StyleGrammar {
public:
    StyleGrammar(StyleParser2* parser, std::string sourceName);
    StyleGrammar(const StyleGrammar&) = delete;
    StyleGrammar& operator=(const StyleGrammar&) = delete;

    /// Reads [first, last) from the start rule; first ends where reading stopped.
    bool parse(const char*& first, const char* last);

    /// Rule entries and skipped characters of the last parse; grows linearly with the text.
    [[nodiscard]] std::size_t getStepCount() const { return m_steps; }

private:
    using It = const char*;

    /// An expectation point that failed: where, and the name of what was expected.
    struct Expectation {
        It where;
        std::string_view label;
    };
    enum class eOnError { eRetry, eAccept };
    /// The recovery of a guarded rule; a target of '\n' stands for any end of line.
    struct Handler {
        eOnError result;
        char target;
        bool consume;
    };

    // Recovery and reports.
    template <class Subject, class Broken>
    bool guarded(It& first, const Handler& handler, Subject&& subject, Broken&& onBroken);
    It skip(It from, char target, bool consume);
    /// False when not matched: the failure is recorded unless an inner one already is.
    bool expect(bool matched, It where, std::string_view label);
    [[nodiscard]] bool failed() const { return m_failure.has_value(); }
    void outputError(It where, const std::string& text);
    void outputError(It where, std::string_view expected);
    [[nodiscard]] std::uint32_t lineAt(It position) const { return m_lines->lineAt(position); }

    // Characters and tokens.
    bool lit(It& i, char c) const;
    bool lit(It& i, std::string_view text) const;
    bool litNoCase(It& i, std::string_view text) const;
    bool endOfLine(It& i, bool counting);
    bool lineComment(It& i) const;
    bool blockComment(It& i, bool counting);
    bool whitespace(It& i, bool counting);
    // Most places hold no whitespace: the first character decides that without a call.
    static bool mayStartWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/'; }
    bool WS(It& i) { return i != m_last && mayStartWhitespace(*i) && (loneSpace(i) || whitespace(i, true)); }
    bool WS0(It& i) { return i != m_last && mayStartWhitespace(*i) && (loneSpace(i) || whitespace(i, false)); }
    /// The most common whitespace, one space before something else, read without the loop.
    bool loneSpace(It& i)
    {
        if (*i != ' ' || (i + 1 != m_last && mayStartWhitespace(i[1])))
            return false;
        ++m_steps;
        ++i;
        return true;
    }
    void optionalWS(It& i) { WS(i); }
    bool identifier(It& i, std::string_view* text) const;
    It nameEnd(It i) const;
    bool constIdentifier(It& i, std::string& name);
    bool quotedString(It& i, std::string& text);
    bool openParen(It& i);
    bool closeParen(It& i);

    // Statements.
    bool stylesheet(It& i);
    bool statement(It& i);
    bool atDeclaration(It& i);
    bool importStatement(It& i);
    bool constantStatement(It& i);
    bool constantDeclaration(It& i, StyleParser2::tConstant& constant);
    bool style(It& i);
    /// One or more elements, each after the first behind the separator and whitespace.
    template <class Element>
    bool separatedList(It& i, char separator, Element&& element);
    bool selectors(It& i);
    bool properties(It& i);
    bool declaration(It& i);

    // Selectors.
    bool selector(It& i);
    bool selectorRelation(It& i);
    bool simpleSelector(It& i);
    bool typeSelector(It& i);
    bool attributeSelector(It& i);
    bool attribute(It& i, StyleParser2::tAttrSelector& test);
    bool attributeOperator(It& i, AttibuteSelector::eRule& op) const;
    bool stateSelector(It& i);

    // Values.
    bool property(It& i, StyleParser2::tPropertyValue& value);
    bool numericProperty(It& i, StyleParser2::tPropertyValue& value);
    bool intLookahead(It i);
    Property::eUnit unit(It& i) const;
    bool url(It& i, std::string& text);
    bool color(It& i, StyleParser2::tPropertyValue& value);
    bool rgbFunction(It& i, std::string_view name, bool alpha, StyleParser2::tPropertyValue& value);
    bool hexColor(It& i, StyleParser2::tPropertyValue& value);

    StyleParser2* m_pParser = nullptr;
    std::string m_sourceName;
    StyleSymbolCache m_symbols;
    StyleRuleBuilder m_builder;
    It m_first = nullptr;
    It m_last = nullptr;
    std::optional<StyleLineIndex> m_lines;
    std::size_t m_steps = 0;
    /// The failed expectation the rules are returning from, up to the nearest guarded rule.
    std::optional<Expectation> m_failure;
};

} // namespace Qor::PXL
