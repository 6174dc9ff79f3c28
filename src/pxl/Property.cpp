/*
 * Reads a stored declaration as a truth value, accepting a bool, a unitless whole number or a
 * yes/no word.
 */
#include "pxl/Property.h"

namespace Qor::PXL {

const bool* Property::getBoolValue() const
{
    // Function statics, so the returned pointers stay valid after the call.
    static const bool s_true = true;
    static const bool s_false = false;
    if (const bool* b = std::get_if<bool>(&value))
        return b;
    // Numbers count only when written without a unit, so a length like 0px is not read as false.
    if (unit == eNone) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            return *i != 0 ? &s_true : &s_false;
        if (const auto* u = std::get_if<std::uint32_t>(&value))
            return *u != 0 ? &s_true : &s_false;
    }
    if (unit == eString) {
        if (const auto* s = std::get_if<std::string>(&value)) {
            if (*s == "yes" || *s == "true")
                return &s_true;
            if (*s == "no" || *s == "false")
                return &s_false;
        }
    }
    return nullptr;
}

} // namespace Qor::PXL
