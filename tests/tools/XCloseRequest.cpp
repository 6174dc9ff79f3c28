/*
 * Asks a program to close a window the way a window manager does. It first checks that the window
 * exists and that it lists WM_DELETE_WINDOW in WM_PROTOCOLS, then sends the client message and
 * syncs so the server holds it before send returns.
 */
#include "XCloseRequest.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace qor_tools {
namespace {

bool takesDeleteRequest(Display* display, ::Window window, Atom deleteWindow)
{
    Atom* protocols = nullptr;
    int count = 0;
    // A window with no WM_PROTOCOLS property counts as not taking the request.
    if (!XGetWMProtocols(display, window, &protocols, &count))
        return false;
    const bool takes = std::find(protocols, protocols + count, deleteWindow) != protocols + count;
    XFree(protocols);
    return takes;
}

} // namespace

bool XCloseRequest::send(Display* display, unsigned long window, std::string& error)
{
    XWindowAttributes attributes{};
    if (window == 0 || !XGetWindowAttributes(display, window, &attributes)) {
        error = "no such window";
        return false;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!takesDeleteRequest(display, window, deleteWindow)) {
        error = "the window does not take WM_DELETE_WINDOW";
        return false;
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = protocols;
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(deleteWindow);
    message.xclient.data.l[1] = CurrentTime;
    // With no event mask and no propagation, the event goes to the client that created the window.
    if (!XSendEvent(display, window, False, NoEventMask, &message)) {
        error = "the server refused the message";
        return false;
    }
    XSync(display, False);
    return true;
}

} // namespace qor_tools
