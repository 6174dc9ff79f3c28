#pragma once

#include <string>

namespace Qor::GP::util {

/// Decodes "%XX" escapes and "+"; a malformed escape gives the empty string and a line in the
/// trace group "decodeURI".
[[nodiscard]] std::string decodeURI(const std::string& text);

} // namespace Qor::GP::util
