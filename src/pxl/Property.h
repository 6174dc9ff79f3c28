#pragma once

#include "gp/Point.h"
#include "gp/symbol.h"
#include "pxl/LazyPicture.h"

#include <cstdint>
#include <string>
#include <variant>

namespace Qor::UIA {
class Font;
}

namespace Qor::PXL {

/// What a declaration holds: nothing, or one of the value kinds a sheet can produce.
using PropertyValue = std::variant<std::monostate, float, std::uint32_t, std::int32_t, bool, std::string,
                                   const UIA::Font*, GP::Point, LazyPicture>;

/// One stored declaration: a value, the property's name and the unit it was written with.
struct Property {
    /// The written unit and the kind of declaration at once.
    enum eUnit : std::uint32_t {
        eNone = 0,
        ePx = 1,
        ePercent = 2,
        eBoolean = 3,
        eUrl = 4,
        eString = 5,
        eColor = 6,
        eFont = 7,
        ePicture = 8,
        ePoint = 9,
    };

    /// The value read as a truth: a bool; a whole number without unit (non-zero is true); the
    /// words "yes", "true", "no", "false" as strings. Null for anything else.
    [[nodiscard]] const bool* getBoolValue() const;

    PropertyValue value;
    qor::symbol name;
    eUnit unit = eNone;
};

} // namespace Qor::PXL
