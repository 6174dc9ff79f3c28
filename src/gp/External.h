#pragma once

namespace Qor::UIA::External {

/// Opens a web address in the user's browser; true when the opener accepted it. Only absolute
/// http and https URLs are accepted; a null pointer gives false.
bool openURL(const char* url);

} // namespace Qor::UIA::External
