#pragma once

#include "pxl/StyleParser2.h"

#include <string>
#include <vector>

namespace Qor::PXL {

/// A text form of what a parser produced, one line per record, for tests and diagnosis:
///   rule <line>
///     selector <outermost ancestor> ... <subject>   (" :: " direct child, " " descendant)
///     property <name> = <kind> <value> <unit>
///   error <file>:<line> <text>
class StyleRecordDump {
public:
    [[nodiscard]] static std::string dump(const StyleParser2& parser);
    [[nodiscard]] static std::string dumpRules(const std::vector<StyleParser2::tRule>& rules);
    [[nodiscard]] static std::string dumpErrors(const StyleParser2::tErrors& errors);
    [[nodiscard]] static std::string dumpSelector(const Selector& selector);
    [[nodiscard]] static std::string dumpValue(const PropertyValue& value, Property::eUnit unit);
};

} // namespace Qor::PXL
