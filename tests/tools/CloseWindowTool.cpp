// qor_close_window WINDOW: asks the window's program to close it, as a window manager's close
// button does (xdotool's windowclose destroys the window instead). Exit status 0 when sent, 1
// on failure, 2 on wrong use.
#include "XCloseRequest.h"
#include "XConnection.h"
#include "XWindowGrab.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    unsigned long window = 0;
    if (argc != 2 || !qor_tools::parseWindowId(argv[1], window) || window == 0) {
        std::fprintf(stderr, "usage: qor_close_window <window id>\n");
        return 2;
    }
    const qor_tools::XConnection connection;
    if (!connection.display()) {
        std::fprintf(stderr, "qor_close_window: cannot open the display\n");
        return 1;
    }
    std::string error;
    if (!qor_tools::XCloseRequest::send(connection.display(), window, error)) {
        std::fprintf(stderr, "qor_close_window: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
