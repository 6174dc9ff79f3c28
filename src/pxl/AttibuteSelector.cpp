/*
 * Decides whether a widget passes a selector's attribute tests. For each tested name, the widget's
 * own attribute text is used when it has one; otherwise a built-in value comes from the descriptor
 * table. A visitor over the value variant then applies each operator's test.
 */
#include "pxl/AttibuteSelector.h"

#include "pxl/Bar.h"
#include "pxl/Widget.h"

namespace Qor::PXL {

namespace {

AttibuteSelector::tValue classOf(const Widget& w) { return w.getClass().string(); }
AttibuteSelector::tValue styleOf(const Widget& w) { return w.getStyle().string(); }
AttibuteSelector::tValue idOf(const Widget& w) { return w.getId().string(); }
// Only bars (and sliders, which this library does not have) have an orientation.
AttibuteSelector::tValue orientationOf(const Widget& w)
{
    if (const auto* bar = dynamic_cast<const Bar*>(&w))
        return bar->isHorizontal();
    // Any other widget has no orientation, and that fails every test.
    return AttibuteSelector::tDoesntExist{};
}

bool meaningOf(const std::string& expected) { return expected == "true" || expected == "yes"; }

bool endsWith(const std::string& value, const std::string& tail)
{
    return value.size() >= tail.size() && value.compare(value.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// The loop over this table stops at the entry with a null function.
const AttibuteSelector::tDescriptor AttibuteSelector::s_Descriptors[] = {
    {qor::symbol(std::string("getClass")), &classOf},
    {qor::symbol(std::string("getStyle")), &styleOf},
    {qor::symbol(std::string("getId")), &idOf},
    {qor::symbol(std::string("isHorizontal")), &orientationOf},
    {qor::symbol(), nullptr},
};

struct AttibuteSelector::tCheckValueVisitor {
    const tTests& tests;

    bool operator()(tDoesntExist) const { return false; }
    bool operator()(bool value) const
    {
        for (const auto& [op, expected] : tests) {
            if (op == eIgnored)
                continue;
            // "!=" asks for the opposite meaning; every other operator compares alike.
            if ((op == eNotEqual) == (value == meaningOf(expected)))
                return false;
        }
        return true;
    }
    bool operator()(const std::string& value) const
    {
        for (const auto& [op, expected] : tests) {
            bool pass = true;
            switch (op) {
            case eEqual: pass = value == expected; break;
            // A value shorter than the prefix compares unequal, so it fails.
            case eBeginsWith: pass = value.compare(0, expected.size(), expected) == 0; break;
            case eEndsWith: pass = endsWith(value, expected); break;
            case eContains: pass = value.find(expected) != std::string::npos; break;
            case eNotEqual: pass = value != expected; break;
            // eIgnored lands here and passes.
            default: break;
            }
            if (!pass)
                return false;
        }
        return true;
    }
};

void AttibuteSelector::setAttribute(const qor::symbol& name, eRule op, const std::string& value)
{
    // The name's entry is created on first use, and a second test with the same operator
    // overwrites the first.
    m_attributes[name][op] = value;
}

bool AttibuteSelector::doesApply(const Widget& widget) const
{
    for (const auto& entry : m_attributes) {
        // A name in the widget's own map hides a built-in of the same name. With no tests at all,
        // every widget passes.
        if (const std::string* text = widget.getAttributes().getAttribute(entry.first)) {
            if (!tCheckValueVisitor{entry.second}(*text))
                return false;
        } else if (!doesBuiltInApply(widget, entry)) {
            return false;
        }
    }
    return true;
}

bool AttibuteSelector::doesBuiltInApply(const Widget& widget, const tMap::value_type& entry)
{
    for (const tDescriptor* d = s_Descriptors; d->value; ++d)
        if (d->name == entry.first)
            return doesMatch(d->value(widget), entry.second);
    // A name found neither in the widget's map nor in the table fails.
    return false;
}

bool AttibuteSelector::doesMatch(const tValue& value, const tTests& tests)
{
    return std::visit(tCheckValueVisitor{tests}, value);
}

} // namespace Qor::PXL
