/*
 * Registers the x11 backend so it is a candidate, then lets chooseDisplayBackend pick one. On any
 * result other than None it prints the program name and the error's text to stderr and exits with
 * status 1.
 */
#include "platform/appkit/x11/DisplayStartup.h"

#include "platform/appkit/DisplayBackend.h"
#include "platform/appkit/x11/X11Backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform::appkit::x11 {

void requireDisplayBackend(const char* programName)
{
    X11Backend::registerBackend();
    const DisplayChoiceError error = chooseDisplayBackend();
    if (error == DisplayChoiceError::None)
        return;
    std::fprintf(stderr, "%s: %s\n", programName, toString(error));
    std::exit(1);
}

} // namespace platform::appkit::x11
