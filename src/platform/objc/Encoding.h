#pragma once

#include "platform/objc/Types.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace platform::objc {

/// The runtime's type encoding of a C++ type. Struct types passed by value specialise it
/// (see platform/foundation/NSGeometry.h).
template <typename T, typename = void>
struct Encoding;

template <typename T>
concept Encodable = requires { Encoding<std::remove_cv_t<T>>::value; };

template <> struct Encoding<void> { static constexpr std::string_view value = "v"; };
template <> struct Encoding<id> { static constexpr std::string_view value = "@"; };
template <> struct Encoding<Class> { static constexpr std::string_view value = "#"; };
template <> struct Encoding<SEL> { static constexpr std::string_view value = ":"; };
template <> struct Encoding<Protocol*> { static constexpr std::string_view value = "@"; };
template <> struct Encoding<bool> { static constexpr std::string_view value = "B"; };
template <> struct Encoding<char> { static constexpr std::string_view value = "c"; };
template <> struct Encoding<signed char> { static constexpr std::string_view value = "c"; };
template <> struct Encoding<unsigned char> { static constexpr std::string_view value = "C"; };
template <> struct Encoding<short> { static constexpr std::string_view value = "s"; };
template <> struct Encoding<unsigned short> { static constexpr std::string_view value = "S"; };
template <> struct Encoding<int> { static constexpr std::string_view value = "i"; };
template <> struct Encoding<unsigned> { static constexpr std::string_view value = "I"; };
template <> struct Encoding<long> { static constexpr std::string_view value = "q"; };
template <> struct Encoding<unsigned long> { static constexpr std::string_view value = "Q"; };
template <> struct Encoding<long long> { static constexpr std::string_view value = "q"; };
template <> struct Encoding<unsigned long long> { static constexpr std::string_view value = "Q"; };
template <> struct Encoding<float> { static constexpr std::string_view value = "f"; };
template <> struct Encoding<double> { static constexpr std::string_view value = "d"; };
template <> struct Encoding<char*> { static constexpr std::string_view value = "*"; };
template <> struct Encoding<const char*> { static constexpr std::string_view value = "*"; };

/// Any other pointer is an untyped pointer: the runtime checks arity and kinds, not the
/// pointee (the stand-in's callers pass framework objects as "^v").
template <typename T>
struct Encoding<T*, std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char> &&
                                     !std::is_same_v<T, Object> && !std::is_same_v<T, ClassRecord> &&
                                     !std::is_same_v<T, const SelectorRecord> &&
                                     !std::is_same_v<T, Protocol>>> {
    static constexpr std::string_view value = "^v";
};

/// An encoding with frame offsets and qualifiers removed ("v24@0:8@16" and "v@:@" agree).
std::string normalizedEncoding(std::string_view types);

/// The normalised encoding of a method `R fn(id, SEL, Args...)`.
template <typename R, typename... Args>
const std::string& methodEncoding()
{
    static const std::string s_types = [] {
        std::string types(Encoding<std::remove_cv_t<R>>::value);
        types += "@:";
        ((types += Encoding<std::remove_cv_t<Args>>::value), ...);
        return normalizedEncoding(types);
    }();
    return s_types;
}

} // namespace platform::objc
