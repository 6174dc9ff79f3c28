#pragma once

#include "pxl/Pane.h"
#include "pxl/Selector.h"
#include "pxl/StateSelector.h"
#include "pxl/StyleLookup.h"
#include "pxl/Widget.h"

#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Qor::PXL::Testing {

inline qor::symbol sym(const char* text)
{
    return qor::symbol(std::string(text));
}

inline StateSelector states(std::initializer_list<std::pair<const char*, bool>> required)
{
    StateSelector s;
    for (const auto& [name, on] : required)
        s.setState(sym(name), on);
    return s;
}

/// Rules per widget and property, with the states a pane can tell (enabled, down, over).
class RuleStyle : public StyleLookup {
public:
    [[nodiscard]] const StyleValue* find(const Widget& widget, const qor::symbol& name) const override
    {
        const auto it = values.find({&widget, name});
        return it == values.end() ? nullptr : &it->second;
    }
    [[nodiscard]] std::vector<const StyleRule*> collectPropertyRules(const Widget& widget,
                                                                     const qor::symbol& name) const override
    {
        ++collects;
        std::vector<const StyleRule*> found;
        if (const auto it = rules.find({&widget, name}); it != rules.end())
            for (const StyleRule& rule : it->second)
                found.push_back(&rule);
        return found;
    }
    [[nodiscard]] bool doStatesApply(const StateSelector& s, const Widget& w) const override
    {
        const Pane* pane = w.getPane();
        const bool actual[] = {w.isEnabled(), false, pane && pane->getPressedWidget() == &w,
                               pane && pane->getHoverWidget() == &w, false, false, false};
        for (std::size_t i = 0; i < StateSelector::eStateCount; ++i) {
            const auto r = s.getRequirement(StateSelector::eState(i));
            if (r != StateSelector::eAny && actual[i] != (r == StateSelector::ePresent))
                return false;
        }
        return true;
    }
    /// A rule for the drawing cache and the rule collectors, from source "test" at `line`.
    void add(const Widget& w, const char* name, StyleValue value, StateSelector s = {}, std::int32_t line = 0)
    {
        Selector selector(line, std::string("test"));
        selector.getStateSelector() = s;
        rules[{&w, sym(name)}].emplace_back(std::move(selector), Property{std::move(value), sym(name), Property::eNone});
    }

    // A deque keeps the rules where they are as more are added.
    using Rules = std::map<std::pair<const Widget*, qor::symbol>, std::deque<StyleRule>>;
    Rules rules;
    std::map<std::pair<const Widget*, qor::symbol>, StyleValue> values;
    /// A value that both the lookups and the rule collectors see.
    void declare(const Widget& w, const char* name, const StyleValue& value)
    {
        values[{&w, sym(name)}] = value;
        add(w, name, value);
    }

    mutable int collects = 0;
};

} // namespace Qor::PXL::Testing
