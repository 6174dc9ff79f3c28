#pragma once

#include "gp/symbol.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Qor::PXL {

class Widget;

/// The attribute tests of one compound selector: per attribute name, one expected text per
/// operator.
class AttibuteSelector {
public:
    enum eRule : std::uint32_t {
        eIgnored = 0,
        eEqual = 2,
        eBeginsWith = 3,
        eEndsWith = 4,
        eContains = 5,
        eNotEqual = 6,
    };
    using tTests = std::map<eRule, std::string>;
    using tMap = std::map<qor::symbol, tTests>;

    /// What a widget offers for an attribute name.
    struct tDoesntExist {};
    using tValue = std::variant<tDoesntExist, bool, std::string>;

    /// An attribute every widget answers without an entry in its attribute map.
    struct tDescriptor {
        qor::symbol name;
        tValue (*value)(const Widget&);
    };
    /// Ends with an entry whose name is empty.
    static const tDescriptor s_Descriptors[];

    /// A later test of the same name and operator replaces the expected text.
    void setAttribute(const qor::symbol& name, eRule op, const std::string& value);

    /// Every test of every name passes; a name the widget does not have fails.
    [[nodiscard]] bool doesApply(const Widget& widget) const;

    [[nodiscard]] const tMap& getAttributes() const { return m_attributes; }
    [[nodiscard]] bool empty() const { return m_attributes.empty(); }

    /// Every test with an operator passes on the value; a bool compares with the meaning of
    /// the expected text ("true" and "yes" are true).
    [[nodiscard]] static bool doesMatch(const tValue& value, const tTests& tests);

private:
    struct tCheckValueVisitor;

    [[nodiscard]] static bool doesBuiltInApply(const Widget& widget, const tMap::value_type& entry);

    tMap m_attributes;
};

} // namespace Qor::PXL
