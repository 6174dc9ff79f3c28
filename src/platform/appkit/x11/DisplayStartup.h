#pragma once

namespace platform::appkit::x11 {

/// What a program does first: registers the x11 backend and chooses one from the settings
/// (QOR_DISPLAY, else x11 when DISPLAY is set). When none can be had it writes one line on
/// the standard error stream, saying why and how to run without a display, and ends the
/// process with status 1.
void requireDisplayBackend(const char* programName);

} // namespace platform::appkit::x11
