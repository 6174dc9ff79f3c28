/*
 * Opens the default X display when constructed, installs a handler that ignores X errors, and
 * closes it when destroyed.
 */
#include "XConnection.h"

#include <X11/Xlib.h>

namespace qor_tools {
namespace {

int ignoreError(Display*, XErrorEvent*) { return 0; }

} // namespace

XConnection::XConnection() : m_display(XOpenDisplay(nullptr))
{
    if (m_display)
        XSetErrorHandler(&ignoreError);
}

XConnection::~XConnection()
{
    if (m_display)
        XCloseDisplay(m_display);
}

} // namespace qor_tools
