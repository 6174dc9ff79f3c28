#pragma once

#include "gp/symbol.h"

#include <cstdint>
#include <map>
#include <string>

namespace Qor::PXL {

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

    /// A later test of the same name and operator replaces the expected text.
    void setAttribute(const qor::symbol& name, eRule op, const std::string& value);

    [[nodiscard]] const tMap& getAttributes() const { return m_attributes; }
    [[nodiscard]] bool empty() const { return m_attributes.empty(); }

private:
    tMap m_attributes;
};

} // namespace Qor::PXL
