#pragma once

#include "platform/cf/Bundle.h"

#include <boost/filesystem/path.hpp>

namespace Qor::GP {

/// The bundle that holds the running program, resolved on first use; null outside a bundle.
[[nodiscard]] platform::cf::BundleRef getCurrentDSOHandle();
/// Releases the cached bundle; a later call of getCurrentDSOHandle resolves it again.
void releaseCurrentDSOHandle();
/// The cached bundle's folder, computed once; empty without a bundle.
[[nodiscard]] const boost::filesystem::path& getCurrentBundlePath();

namespace DETAIL {

/// The bundle of an executable that lies in <bundle>/Contents/MacOS/; null otherwise (also
/// for a path that merely contains "Contents/MacOS" higher up). The caller owns the result.
[[nodiscard]] platform::cf::BundleRef resolveBundleForExecutable(const boost::filesystem::path& executable);

} // namespace DETAIL

} // namespace Qor::GP
