/*
 * A hand-written recursive-descent parser for style sheets. A sheet is a sequence of styles
 * (selectors followed by braced declarations) and @import or @define statements ending in ';'.
 * Each rule takes an iterator by reference and moves it only when it matches. A failed expectation
 * is recorded once in m_failure, which makes every enclosing rule stop. The nearest guarded rule
 * then reports it, has the builder drop or break the partial rule, skips to a recovery character,
 * and either retries or accepts. The pieces that are read go to m_builder, and finished rules,
 * constants and imports go to the parser.
 */
#include "pxl/StyleGrammar.h"

#include "platform/HexDigit.h"
#include "pxl/StyleNumberReader.h"

#include <array>
#include <utility>

namespace Qor::PXL {

namespace {

// What an expectation names when it fails.
constexpr std::string_view kUnnamedRule = "unnamed-rule";
// Labels reported for failures that have no literal text of their own.
constexpr std::string_view kSequence = "sequence";
constexpr std::string_view kHexNumber = "unsigned-integer";
constexpr std::string_view kEndOfInput = "eoi";

/// The friendlier words some expectations are reported with.
std::string_view friendlyName(std::string_view expected)
{
    // Linear lookup over a few pairs; a label without an entry is reported as it stands.
    static constexpr std::pair<std::string_view, std::string_view> names[] = {
        {"eoi", "statement, whitespace or eoi"},
        {"{", "selector relation operator or {"},
        {"}", "} or ;"},
        {"symbols", "keyword"},
        {"ConstIdentifier", "const identifier"},
        {"Value", "value declaration"},
        {"Attribute", "attribute declaration"},
        {"QuotedString", "string"},
    };
    for (const auto& [key, name] : names) {
        if (key == expected)
            return name;
    }
    return expected;
}

constexpr bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Names are most of a sheet: one table look-up a character rather than a chain of ranges.
enum : std::uint8_t { kNameStart = 1, kNamePart = 2 };
// Built at compile time. Letters and '_' can start and continue a name, while digits and '-' can
// only continue one. So "a-9" is an identifier, but "9a" and "-x" are not.
constexpr auto kCharClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<char>(c);
        if (isLetter(ch) || ch == '_')
            classes[static_cast<std::size_t>(c)] = kNameStart | kNamePart;
        else if (isDigit(ch) || ch == '-')
            classes[static_cast<std::size_t>(c)] = kNamePart;
    }
    return classes;
}();
// The cast through unsigned char makes bytes above 127 index slots 128 to 255 rather than a
// negative slot; those slots hold class 0.
bool hasClass(char c, std::uint8_t mask) { return (kCharClasses[static_cast<unsigned char>(c)] & mask) != 0; }
bool isEndOfLineChar(char c) { return c == '\r' || c == '\n'; }


// Caps an rgb component at one byte: 300 becomes 255.
std::uint32_t clampedPart(std::uint32_t part) { return part > 0xFF ? 0xFF : part; }

// Recovery of the guarded rules.
constexpr char kEndOfLine = '\n';

} // namespace

StyleGrammar::StyleGrammar(StyleParser2* parser, std::string sourceName)
    : m_pParser(parser), m_sourceName(std::move(sourceName)), m_builder(m_sourceName, m_symbols)
{
}

// Resets the state kept per text: the line index used by lineAt, the interned names, the step
// count and any pending failure. On a match, `first` ends where the stylesheet rule stopped.
bool StyleGrammar::parse(const char*& first, const char* last)
{
    m_first = first;
    m_last = last;
    m_lines.emplace(first, last);
    m_symbols.clear(); // its names were views into the last text
    m_steps = 0;
    m_failure.reset();
    return stylesheet(first);
}

// ---- Recovery and reports ----------------------------------------------------------------

template <class Subject, class Broken>
bool StyleGrammar::guarded(It& first, const Handler& handler, Subject&& subject, Broken&& onBroken)
{
    // Each pass runs the subject on a copy. A result without a failure is returned as is, and
    // `first` moves only on a match. After a recorded failure, the error is reported once and
    // cleared, the builder cleans up, and parsing resumes after the skip. eRetry loops to run the
    // subject again from there; eAccept returns true as if the rule had matched.
    for (;;) {
        It i = first;
        const bool matched = subject(i);
        if (!m_failure) {
            if (matched)
                first = i;
            return matched;
        }
        const Expectation failure = *m_failure;
        m_failure.reset();
        outputError(failure.where, failure.label);
        onBroken();
        // The skip starts where the expectation failed, not where the rule began.
        first = skip(failure.where, handler.target, handler.consume);
        if (handler.result == eOnError::eAccept)
            return true;
    }
}

StyleGrammar::It StyleGrammar::skip(It from, char target, bool consume)
{
    bool lineComment = false;
    bool blockComment = false;
    for (It p = from; p != m_last;) {
        ++m_steps;
        if (const int length = StyleLineIndex::endOfLineLength(p, m_last)) {
            It after = p + length;
            if (m_builder.awaitsRuleLine())
                m_builder.setRuleLine(lineAt(after));
            lineComment = false;
            if (target == kEndOfLine && !blockComment)
                return consume ? after : p;
            p = after;
            continue;
        }
        const char c = *p;
        if (lineComment || blockComment) {
            if (blockComment && c == '*' && p + 1 != m_last && p[1] == '/') {
                blockComment = false;
                p += 2;
                continue;
            }
            ++p;
            continue;
        }
        if (c == target)
            return consume ? p + 1 : p;
        if (c == '/' && p + 1 != m_last && (p[1] == '/' || p[1] == '*')) {
            (p[1] == '/' ? lineComment : blockComment) = true;
            p += 2;
            continue;
        }
        ++p;
    }
    // When the target is never found, a consuming skip returns the end. A non-consuming skip
    // returns the last character instead, except on empty text, where m_last - 1 would lie before
    // the text.
    if (consume || m_last == m_first)
        return m_last;
    return m_last - 1;
}

bool StyleGrammar::expect(bool matched, It where, std::string_view label)
{
    // Only the first failure is kept, so the innermost failed expectation is the one reported;
    // later checks on the way out do not overwrite it.
    if (!matched && !m_failure)
        m_failure = Expectation{where, label};
    return matched;
}

void StyleGrammar::outputError(It where, const std::string& text)
{
    const std::uint32_t line = lineAt(where);
    m_pParser->addErrorMessage(line, StyleParser2::lineMessage(line, text));
}

void StyleGrammar::outputError(It where, std::string_view expected)
{
    const std::uint32_t line = lineAt(where);
    // For example, a failed "{" expectation reads "Expecting selector relation operator or {".
    std::string message = StyleParser2::lineMessage(line, "Expecting ");
    message.append(friendlyName(expected));
    m_pParser->addErrorMessage(line, std::move(message));
}

// ---- Characters and tokens ---------------------------------------------------------------

bool StyleGrammar::lit(It& i, char c) const
{
    if (i == m_last || *i != c)
        return false;
    ++i;
    return true;
}

bool StyleGrammar::lit(It& i, std::string_view text) const
{
    // The length is checked first, so the comparison never reads past m_last.
    if (static_cast<std::size_t>(m_last - i) < text.size())
        return false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (i[k] != text[k])
            return false;
    }
    i += text.size();
    return true;
}

bool StyleGrammar::litNoCase(It& i, std::string_view text) const
{
    if (static_cast<std::size_t>(m_last - i) < text.size())
        return false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // OR-ing with 0x20 folds ASCII capitals to lower case, so `text` must be given in lower
        // case: "URL" and "Url" both match "url".
        if ((i[k] | 0x20) != text[k])
            return false;
    }
    i += text.size();
    return true;
}

bool StyleGrammar::endOfLine(It& i, bool counting)
{
    const int length = StyleLineIndex::endOfLineLength(i, m_last);
    if (length == 0)
        return false;
    i += length;
    // Counting lets the builder take the line after this end as the line of a rule that is still
    // waiting for one.
    if (counting && m_builder.awaitsRuleLine())
        m_builder.setRuleLine(lineAt(i));
    return true;
}

bool StyleGrammar::lineComment(It& i) const
{
    if (!lit(i, "//"))
        return false;
    // The line end itself is left for the caller, so that whitespace can count it.
    while (i != m_last && !isEndOfLineChar(*i))
        ++i;
    return true;
}

bool StyleGrammar::blockComment(It& i, bool counting)
{
    It p = i;
    if (!lit(p, "/*"))
        return false;
    // An unterminated comment fails and leaves `i` unchanged, although line ends inside it have
    // already been counted.
    while (p != m_last) {
        if (lit(p, "*/")) {
            i = p;
            return true;
        }
        if (!endOfLine(p, counting))
            ++p;
    }
    return false;
}

bool StyleGrammar::whitespace(It& i, bool counting)
{
    // Consumes a run of spaces, tabs, line ends and comments; a '/' that starts neither kind of
    // comment ends the run. Returns false when nothing was consumed.
    ++m_steps;
    It p = i;
    while (p != m_last) {
        const char c = *p;
        if (c == ' ' || c == '\t')
            ++p;
        else if (c == '/' ? !lineComment(p) && !blockComment(p, counting) : !endOfLine(p, counting))
            break;
    }
    if (p == i)
        return false;
    i = p;
    return true;
}

StyleGrammar::It StyleGrammar::nameEnd(It i) const
{
    while (i != m_last && hasClass(*i, kNamePart))
        ++i;
    return i;
}

bool StyleGrammar::identifier(It& i, std::string_view* text) const
{
    // Nothing in an identifier is an expectation point, so its recovery never runs.
    if (i == m_last || !hasClass(*i, kNameStart))
        return false;
    It end = nameEnd(i + 1);
    if (text)
        *text = std::string_view(i, static_cast<std::size_t>(end - i));
    i = end;
    return true;
}

bool StyleGrammar::constIdentifier(It& i, std::string& name)
{
    It p = i;
    if (!lit(p, '$'))
        return false;
    std::string_view text;
    if (!expect(identifier(p, &text), p, "Identifier"))
        return false;
    name.assign(text);
    i = p;
    return true;
}

bool StyleGrammar::quotedString(It& i, std::string& text)
{
    // Tries double quotes, then single quotes. A string cannot span a line, and the text is stored
    // before the closing quote is checked.
    for (const char quote : {'"', '\''}) {
        It p = i;
        if (!lit(p, quote))
            continue;
        It start = p;
        while (p != m_last && *p != quote && !isEndOfLineChar(*p))
            ++p;
        text.assign(start, p);
        // Once an opening quote has matched, a missing closing quote is a failure labelled with
        // that quote.
        if (!expect(lit(p, quote), p, quote == '"' ? "\"" : "'"))
            return false;
        i = p;
        return true;
    }
    return false;
}

bool StyleGrammar::openParen(It& i)
{
    if (!lit(i, '('))
        return false;
    optionalWS(i);
    return true;
}

bool StyleGrammar::closeParen(It& i)
{
    It p = i;
    optionalWS(p);
    if (!lit(p, ')'))
        return false;
    i = p;
    return true;
}

// ---- Statements --------------------------------------------------------------------------

bool StyleGrammar::stylesheet(It& i)
{
    return guarded(
        i, Handler{eOnError::eRetry, kEndOfLine, true},
        [this](It& p) {
            // Statements and whitespace alternate until neither moves; a recorded failure ends the
            // loop so that guarded can recover.
            while (statement(p) || (!failed() && WS(p))) {
            }
            // Anything left before the end is reported as "eoi"; the retry handler then skips past
            // that line and parses on.
            return !failed() && expect(p == m_last, p, kEndOfInput);
        },
        [this] { m_builder.dropRule(); });
}

bool StyleGrammar::statement(It& i)
{
    ++m_steps;
    if (style(i)) {
        // onStyle may give no rule, and then nothing is added.
        if (auto rule = m_builder.onStyle())
            m_pParser->addRule(std::move(*rule));
        return true;
    }
    // A recovered rule that failed again may have moved i: the at-statement is tried there.
    return atDeclaration(i);
}

bool StyleGrammar::atDeclaration(It& i)
{
    It p = i;
    // @define is tried only when @import neither matched nor failed, so a broken @import is not
    // read again as a constant.
    if (!importStatement(p) && (failed() || !constantStatement(p)))
        return false;
    optionalWS(p);
    if (!expect(lit(p, ';'), p, ";"))
        return false;
    i = p;
    return true;
}

bool StyleGrammar::importStatement(It& i)
{
    It p = i;
    if (!lit(p, "@import"))
        return false;
    std::string name;
    // Once "@import" has matched, whitespace and a url(...) are both required.
    if (!expect(WS(p), p, "WS") || !expect(url(p, name), p, "URL"))
        return false;
    m_pParser->processImport(lineAt(p), name);
    i = p;
    return true;
}

bool StyleGrammar::constantStatement(It& i)
{
    It p = i;
    if (!lit(p, "@define"))
        return false;
    StyleParser2::tConstant constant;
    if (!expect(WS(p), p, "WS") || !expect(constantDeclaration(p, constant), p, kUnnamedRule))
        return false;
    m_pParser->addConstant(lineAt(p), constant);
    i = p;
    return true;
}

bool StyleGrammar::constantDeclaration(It& i, StyleParser2::tConstant& constant)
{
    It p = i;
    if (!constIdentifier(p, constant.name))
        return false;
    if (!expect(WS(p), p, "WS") || !expect(property(p, constant.value), p, "Property"))
        return false;
    i = p;
    return true;
}

bool StyleGrammar::style(It& i)
{
    return guarded(
        i, Handler{eOnError::eRetry, '}', true},
        [this](It& p) {
            if (!selectors(p))
                return false;
            optionalWS(p);
            if (!expect(lit(p, '{'), p, "{"))
                return false;
            optionalWS(p);
            // The result is not checked: braces with no declarations are allowed.
            properties(p);
            if (failed())
                return false;
            // A ';' after the last declaration is optional.
            lit(p, ';');
            // Line ends here were counted by the failed attempt to read one more declaration.
            WS0(p);
            return expect(lit(p, '}'), p, "}");
        },
        [this] { m_builder.dropRule(); });
}

template <class Element>
bool StyleGrammar::separatedList(It& i, char separator, Element&& element)
{
    It p = i;
    if (!element(p))
        return false;
    for (;;) {
        // A separator not followed by another element is given back.
        It next = p;
        if (!lit(next, separator))
            break;
        optionalWS(next);
        if (!element(next)) {
            if (failed())
                return false;
            break;
        }
        p = next;
    }
    i = p;
    return true;
}

bool StyleGrammar::selectors(It& i)
{
    auto one = [this](It& p) {
        if (!selector(p))
            return false;
        // A state test outside the last compound is reported, but the selector still counts as
        // read.
        if (!m_builder.onSelector())
            outputError(p, std::string("state tests are allowed on the last compound of a selector only"));
        return true;
    };
    return separatedList(i, ',', one);
}

bool StyleGrammar::properties(It& i)
{
    auto one = [this](It& p) {
        if (!declaration(p))
            return false;
        m_builder.onProperty();
        return true;
    };
    return separatedList(i, ';', one);
}

bool StyleGrammar::declaration(It& i)
{
    ++m_steps;
    return guarded(
        i, Handler{eOnError::eAccept, '}', false},
        [this](It& p) {
            std::string_view name;
            if (!identifier(p, &name))
                return false;
            m_builder.setPropertyName(name);
            optionalWS(p);
            if (!expect(lit(p, ':'), p, ":"))
                return false;
            optionalWS(p);
            // The value is read on a copy, so that a missing value is reported where it should
            // begin.
            It valueEnd = p;
            const bool read = property(valueEnd, m_builder.value());
            if (failed())
                return false;
            if (read)
                optionalWS(valueEnd);
            if (!expect(read, p, kSequence))
                return false;
            p = valueEnd;
            return true;
        },
        [this] { m_builder.dropDeclaration(); });
}

// ---- Selectors ---------------------------------------------------------------------------

bool StyleGrammar::selector(It& i)
{
    ++m_steps;
    return guarded(
        i, Handler{eOnError::eAccept, kEndOfLine, true},
        [this](It& p) {
            if (!simpleSelector(p))
                return false;
            m_builder.onSimpleSelector();
            for (;;) {
                It next = p;
                if (!selectorRelation(next))
                    break;
                // When nothing follows a relation, the relation is given back and the selector
                // ends before it.
                if (!simpleSelector(next)) {
                    if (failed())
                        return false;
                    break;
                }
                m_builder.onSimpleSelector();
                p = next;
            }
            optionalWS(p);
            return true;
        },
        [this] { m_builder.breakRule(); });
}

bool StyleGrammar::selectorRelation(It& i)
{
    // "::" with optional whitespace on both sides: a direct child.
    It ahead = i;
    // `spaced` records whether whitespace comes before the next token.
    const bool spaced = WS0(ahead);
    if (lit(ahead, "::")) {
        It p = i;
        optionalWS(p);
        lit(p, "::");
        optionalWS(p);
        // The relation is recorded on the pending compound, ahead of the simple selector that
        // follows it.
        m_builder.pending().direct = true;
        i = p;
        return true;
    }
    // Whitespace not followed by "," or "{": a descendant.
    if (!spaced || lit(ahead, ',') || lit(ahead, '{'))
        return false;
    It p = i;
    WS(p);
    m_builder.pending().direct = false;
    i = p;
    return true;
}

bool StyleGrammar::simpleSelector(It& i)
{
    ++m_steps;
    It p = i;
    if (!typeSelector(p))
        return false;
    // Class and id names are taken with nameEnd, so they may start with a digit or '-'.
    if (lit(p, '.')) {
        It end = nameEnd(p);
        m_builder.pending().styleClass = std::string_view(p, static_cast<std::size_t>(end - p));
        p = end;
    }
    if (lit(p, '#')) {
        It end = nameEnd(p);
        m_builder.pending().id = std::string_view(p, static_cast<std::size_t>(end - p));
        p = end;
    }
    // Any number of [...] tests, then any number of :state tests, in that order; a failure inside
    // either stops the compound.
    while (attributeSelector(p)) {
    }
    while (stateSelector(p)) {
    }
    if (failed())
        return false;
    i = p;
    return true;
}

bool StyleGrammar::typeSelector(It& i)
{
    It p = i;
    std::string_view type;
    // '*' stands in as the type. An optional <identifier> argument may follow, with whitespace
    // allowed inside the angle brackets.
    if (lit(p, '*'))
        type = "*";
    else if (!identifier(p, &type))
        return false;
    auto& pending = m_builder.pending();
    pending.type = type;
    std::string_view argument;
    It q = p;
    if (lit(q, '<')) {
        optionalWS(q);
        if (!expect(identifier(q, &argument), q, "Identifier"))
            return false;
        optionalWS(q);
        if (!expect(lit(q, '>'), q, ">"))
            return false;
        p = q;
    }
    // The argument is always assigned, and is empty when no angle brackets follow.
    pending.argument = argument;
    i = p;
    return true;
}

bool StyleGrammar::attributeSelector(It& i)
{
    return guarded(
        i, Handler{eOnError::eAccept, ']', true},
        [this](It& p) {
            if (!lit(p, '['))
                return false;
            optionalWS(p);
            StyleParser2::tAttrSelector test;
            if (!expect(attribute(p, test), p, "Attribute"))
                return false;
            m_builder.onAttributeSelector(test);
            optionalWS(p);
            return expect(lit(p, ']'), p, "]");
        },
        // A test left out would widen the selector.
        [this] { m_builder.breakRule(); });
}

bool StyleGrammar::attribute(It& i, StyleParser2::tAttrSelector& test)
{
    It p = i;
    std::string_view name;
    if (!identifier(p, &name))
        return false;
    std::string_view value;
    if (!expect(attributeOperator(p, test.op), p, kUnnamedRule) || !expect(identifier(p, &value), p, "Identifier"))
        return false;
    // The name is interned in m_symbols, while the value stays a view into the text.
    test.name = m_symbols.get(name);
    test.value = value;
    i = p;
    return true;
}

bool StyleGrammar::attributeOperator(It& i, AttibuteSelector::eRule& op) const
{
    static constexpr std::pair<std::string_view, AttibuteSelector::eRule> operators[] = {
        {"^=", AttibuteSelector::eBeginsWith}, {"$=", AttibuteSelector::eEndsWith},
        {"*=", AttibuteSelector::eContains},   {"!=", AttibuteSelector::eNotEqual},
        {"=", AttibuteSelector::eEqual},
    };
    for (const auto& [text, rule] : operators) {
        if (lit(i, text)) {
            op = rule;
            return true;
        }
    }
    return false;
}

bool StyleGrammar::stateSelector(It& i)
{
    {
        // "::" is a direct-child relation, so a state test never starts there.
        It ahead = i;
        if (lit(ahead, "::"))
            return false;
    }
    It p = i;
    if (!lit(p, ':'))
        return false;
    StyleParser2::tStateSelector test;
    // ":!name" asks for the state to be absent.
    test.negated = lit(p, '!');
    std::string_view state;
    if (!expect(identifier(p, &state), p, "Identifier"))
        return false;
    test.state = m_symbols.get(state);
    m_builder.onStateSelector(test);
    i = p;
    return true;
}

// ---- Values ------------------------------------------------------------------------------

bool StyleGrammar::property(It& i, StyleParser2::tPropertyValue& value)
{
    ++m_steps;
    if (i == m_last)
        return false;
    // The first character rules out most kinds: only those that can start with it are tried,
    // in the same order.
    const char c = *i;
    // `folded` compares the first letter without case, for nan, inf, url and rgb.
    const char folded = static_cast<char>(c | 0x20);
    const bool letter = hasClass(c, kNameStart);
    // Numbers start with a digit, a sign or a point, or are nan or inf.
    if ((!letter || folded == 'n' || folded == 'i') && numericProperty(i, value))
        return true;
    // true and false are matched with case, unlike url and rgb.
    if (c == 't' && lit(i, "true")) {
        value = {true, Property::eBoolean};
        return true;
    }
    if (c == 'f' && lit(i, "false")) {
        value = {false, Property::eBoolean};
        return true;
    }
    if (folded == 'u') {
        if (std::string text; url(i, text)) {
            value = {std::move(text), Property::eUrl};
            return true;
        }
        if (failed())
            return false;
    }
    if (folded == 'r' || c == '#') {
        if (color(i, value))
            return true;
        if (failed())
            return false;
    }
    if (c == '$') {
        if (std::string name; constIdentifier(i, name)) {
            // A $name value is replaced by the constant's value; the line is passed with it.
            value = m_pParser->getConstValue(name, lineAt(i));
            return true;
        }
        if (failed())
            return false;
    }
    // Any other name becomes a plain string value.
    if (std::string_view text; letter && identifier(i, &text)) {
        value = {std::string(text), Property::eString};
        return true;
    }
    return false;
}

bool StyleGrammar::numericProperty(It& i, StyleParser2::tPropertyValue& value)
{
    It p = i;
    std::int32_t integer = 0;
    float real = 0;
    bool whole = false;
    // The text is read as an integer only when an optional unit and then ';' or '}' follow;
    // otherwise it is read again as a float. So "2px;" gives an integer and "2.5" gives a float.
    if (It q = p; StyleNumberReader::readInt(q, m_last, integer) && intLookahead(q)) {
        whole = true;
        p = q;
    } else if (!StyleNumberReader::readFloat(p, m_last, real)) {
        return false;
    }
    optionalWS(p);
    if (whole)
        value.value.emplace<std::int32_t>(integer);
    else
        value.value.emplace<float>(real);
    // The unit may follow after whitespace, as in "10 px".
    value.unit = unit(p);
    i = p;
    return true;
}

bool StyleGrammar::intLookahead(It i)
{
    WS0(i);
    unit(i);
    WS0(i);
    return lit(i, ';') || lit(i, '}');
}

Property::eUnit StyleGrammar::unit(It& i) const
{
    if (lit(i, "px"))
        return Property::ePx;
    if (lit(i, '%'))
        return Property::ePercent;
    return Property::eNone;
}

bool StyleGrammar::url(It& i, std::string& text)
{
    It p = i;
    if (!litNoCase(p, "url"))
        return false;
    optionalWS(p);
    if (!expect(openParen(p), p, "(") || !expect(quotedString(p, text), p, "QuotedString")
        || !expect(closeParen(p), p, ")"))
        return false;
    i = p;
    return true;
}

bool StyleGrammar::color(It& i, StyleParser2::tPropertyValue& value)
{
    // rgba first: a matched "rgb" is an expectation point.
    return rgbFunction(i, "rgba", true, value) || (!failed() && rgbFunction(i, "rgb", false, value))
        || (!failed() && hexColor(i, value));
}

bool StyleGrammar::rgbFunction(It& i, std::string_view name, bool alpha, StyleParser2::tPropertyValue& value)
{
    It p = i;
    if (!litNoCase(p, name))
        return false;
    optionalWS(p);
    // Parts beyond four are counted but not stored, so the count still shows when there are too
    // many.
    std::uint32_t parts[4] = {};
    std::size_t count = 0;
    std::uint32_t part = 0;
    if (!expect(openParen(p), p, "(") || !expect(StyleNumberReader::readUInt(p, m_last, part), p, kUnnamedRule))
        return false;
    parts[count++] = part;
    optionalWS(p);
    for (;;) {
        It next = p;
        if (!lit(next, ','))
            break;
        optionalWS(next);
        if (!StyleNumberReader::readUInt(next, m_last, part))
            break;
        if (count < 4)
            parts[count] = part;
        ++count;
        optionalWS(next);
        p = next;
    }
    // rgb needs exactly three parts and rgba four, with alpha placed in the top byte. For example,
    // rgb(255, 128, 0) gives 0xFFFF8000.
    if (count == (alpha ? 4u : 3u)) {
        const std::uint32_t a = alpha ? clampedPart(parts[3]) : 0xFFu;
        value = {a << 24 | clampedPart(parts[0]) << 16 | clampedPart(parts[1]) << 8 | clampedPart(parts[2]),
                 Property::eColor};
    } else {
        // No value: the declaration stores nothing rather than a transparent colour.
        outputError(p, std::string("invalid color declaration"));
        // A wrong count is reported, yet after the closing parenthesis the value still counts as
        // read.
        value = {std::monostate{}, Property::eColor};
    }
    if (!expect(closeParen(p), p, ")"))
        return false;
    i = p;
    return true;
}

bool StyleGrammar::hexColor(It& i, StyleParser2::tPropertyValue& value)
{
    It p = i;
    if (!lit(p, '#'))
        return false;
    It end = p;
    std::uint32_t word = 0;
    // "#ff8000" gives six digits, so 0xFF is added as alpha: 0xFFFF8000. Eight digits, as in
    // "#80ff8000", are kept as written.
    while (end != m_last && platform::hexDigitValue(*end) >= 0) {
        word = word << 4 | static_cast<std::uint32_t>(platform::hexDigitValue(*end));
        ++end;
    }
    if (!expect(end != p, p, kHexNumber))
        return false;
    switch (end - p) {
    case 6:
        value = {0xFF000000u | word, Property::eColor};
        break;
    case 8:
        value = {word, Property::eColor};
        break;
    default:
        // Any other digit count is reported and stores no colour, but the digits are still
        // consumed.
        outputError(end, std::string("invalid color declaration"));
        value = {std::monostate{}, Property::eColor};
        break;
    }
    i = end;
    return true;
}

} // namespace Qor::PXL
