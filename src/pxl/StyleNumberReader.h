#pragma once

#include <cstdint>

namespace Qor::PXL {

/// The numbers of the style-sheet language. Each reader takes the longest number at first;
/// on success it moves first past it, otherwise it leaves first where it was.
class StyleNumberReader {
public:
    /// Optional sign and decimal digits; a value outside 32 signed bits is no int.
    static bool readInt(const char*& first, const char* last, std::int32_t& value);
    /// Decimal digits without a sign, fitting 32 bits.
    static bool readUInt(const char*& first, const char* last, std::uint32_t& value);
    /// Optional sign, digits with an optional "." and fraction («.5» and «5.» too), optional
    /// exponent; «nan», «inf» and «infinity» in any case. «nan(» is refused, and so is a
    /// finite number beyond the float range; one below it reads as 0 or a denormal. An
    /// exponent mark without digits is left unread («1e» reads 1).
    static bool readFloat(const char*& first, const char* last, float& value);
};

} // namespace Qor::PXL
