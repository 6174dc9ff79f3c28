#pragma once

#include "gp/symbol.h"

#include <map>
#include <string>

namespace Qor::PXL {

/// A widget's named text attributes, matched by attribute selectors.
class AttributesMap : public std::map<qor::symbol, std::string> {
public:
    /// Stores the text; true when the key was new or its text differed.
    bool setAttribute(const qor::symbol& key, const std::string& text);
    /// The text under the key, or null.
    [[nodiscard]] const std::string* getAttribute(const qor::symbol& key) const;
};

} // namespace Qor::PXL
