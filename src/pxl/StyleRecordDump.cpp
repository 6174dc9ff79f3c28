/*
 * Renders a parser's rules and errors as plain text lines so tests can compare them as strings.
 * dump joins dumpRules and dumpErrors; dumpRules writes each rule's line, then one line per
 * selector from dumpSelector and one per property from dumpValue. The output does not vary from
 * run to run: attribute names are sorted by text, and errors follow the ordered maps they are
 * stored in.
 */
#include "pxl/StyleRecordDump.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace Qor::PXL {

namespace {

const char* unitName(Property::eUnit unit)
{
    // Indexed by the numeric value of eUnit, so the order must follow that enum; a value of 10 or
    // more prints "unknown".
    static constexpr const char* names[] = {"none", "px",   "percent", "boolean", "url",
                                            "string", "color", "font", "picture", "point"};
    return unit < std::size(names) ? names[unit] : "unknown";
}

const char* operatorText(AttibuteSelector::eRule op)
{
    switch (op) {
    case AttibuteSelector::eEqual:
        return "=";
    case AttibuteSelector::eBeginsWith:
        return "^=";
    case AttibuteSelector::eEndsWith:
        return "$=";
    case AttibuteSelector::eContains:
        return "*=";
    case AttibuteSelector::eNotEqual:
        return "!=";
    // eIgnored, like any value not listed, falls through to "?".
    case AttibuteSelector::eIgnored:
        break;
    }
    return "?";
}

void dumpCompound(std::ostream& out, const ClassSelector& names, const AttibuteSelector& attributes)
{
    // An empty type prints "*": type "Button" with class "ok" and id "go" gives Button.ok#go, and
    // only class "ok" gives *.ok.
    out << (names.getType().string().empty() ? "*" : names.getType().string());
    if (!names.getClass().string().empty())
        out << '.' << names.getClass();
    if (!names.getId().string().empty())
        out << '#' << names.getId();
    // The map orders names by symbol identity; the dump orders them by text.
    std::vector<const AttibuteSelector::tMap::value_type*> entries;
    for (const auto& entry : attributes.getAttributes())
        entries.push_back(&entry);
    // Sorting by text keeps the output the same from run to run; one name may hold several tests,
    // printed in the map's own order, as in [a=x][a^=y][b$=z].
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first.string() < b->first.string(); });
    for (const auto* entry : entries) {
        for (const auto& [op, expected] : entry->second)
            out << '[' << entry->first << operatorText(op) << expected << ']';
    }
}

} // namespace

std::string StyleRecordDump::dumpSelector(const Selector& selector)
{
    std::ostringstream out;
    const auto& parents = selector.getParents();
    // Parents are stored nearest first, so walking them reversed prints the outermost ancestor
    // first; each parent's direct flag is its relation to what follows, so A B :: C prints as "A B
    // :: C".
    for (auto parent = parents.rbegin(); parent != parents.rend(); ++parent) {
        dumpCompound(out, parent->classPart, parent->attributePart);
        out << (parent->direct ? " :: " : " ");
    }
    dumpCompound(out, selector.getClassSelector(), selector.getAttributeSelector());
    const auto& states = selector.getStateSelector();
    // States print in enum order, ":" for a required state and ":!" for one required absent; eAny
    // prints nothing.
    for (std::size_t i = 0; i < StateSelector::eStateCount; ++i) {
        const auto state = static_cast<StateSelector::eState>(i);
        if (states.getRequirement(state) != StateSelector::eAny)
            out << (states.getRequirement(state) == StateSelector::ePresent ? ":" : ":!")
                << StateSelector::getStateName(state);
    }
    return out.str();
}

std::string StyleRecordDump::dumpValue(const PropertyValue& value, Property::eUnit unit)
{
    std::ostringstream out;
    struct Visitor {
        std::ostream& out;
        void operator()(std::monostate) const { out << "empty"; }
        void operator()(float f) const { out << "float " << f; }
        void operator()(std::uint32_t u) const
        {
            char text[16];
            // Eight uppercase hex digits, so 255 prints "unsigned 0x000000FF".
            std::snprintf(text, sizeof text, "0x%08X", u);
            out << "unsigned " << text;
        }
        void operator()(std::int32_t i) const { out << "int " << i; }
        void operator()(bool b) const { out << "bool " << (b ? "true" : "false"); }
        void operator()(const std::string& s) const { out << "string \"" << s << '"'; }
        // Only whether a font or loader is set is printed, so no address reaches the text.
        void operator()(const UIA::Font* font) const { out << "font " << (font ? "set" : "null"); }
        void operator()(const GP::Point& p) const { out << "point " << p.x << ',' << p.y; }
        void operator()(const LazyPicture& picture) const { out << "picture " << (picture.hasLoader() ? "lazy" : "fixed"); }
    };
    std::visit(Visitor{out}, value);
    // The unit name always comes last, after the kind and value.
    out << ' ' << unitName(unit);
    return out.str();
}

std::string StyleRecordDump::dumpRules(const std::vector<StyleParser2::tRule>& rules)
{
    std::ostringstream out;
    for (const auto& rule : rules) {
        out << "rule " << rule.line << '\n';
        for (const auto& selector : rule.selectors)
            out << "  selector " << dumpSelector(selector) << '\n';
        for (const auto& property : rule.properties)
            out << "  property " << property.name << " = " << dumpValue(property.value, property.unit) << '\n';
    }
    return out.str();
}

std::string StyleRecordDump::dumpErrors(const StyleParser2::tErrors& errors)
{
    std::ostringstream out;
    // Files come in name order and, within one, lines ascending; messages on one line keep the
    // order they were found in.
    for (const auto& [file, lines] : errors) {
        for (const auto& [line, text] : lines)
            out << "error " << file << ':' << line << ' ' << text << '\n';
    }
    return out.str();
}

std::string StyleRecordDump::dump(const StyleParser2& parser)
{
    return dumpRules(parser.getRules()) + dumpErrors(parser.getErrors());
}

} // namespace Qor::PXL
