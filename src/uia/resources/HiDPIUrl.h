#pragma once

#include <string>

namespace Qor::UIA {

/// The file name of a picture's variant for a backing scale: unchanged at scale 1, else the
/// sibling named stem + "@2x" + extension.
[[nodiscard]] std::string resolveHiDPIUrl(const std::string& path, float scale);

} // namespace Qor::UIA
