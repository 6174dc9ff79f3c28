// qor_screenshot WINDOW OUT.png: what the screen shows of a window (an id, as xdotool prints
// it, or "root") as an RGBA PNG. Exit status 0 when written, 1 on failure, 2 on wrong use.
#include "PngWriter.h"
#include "XConnection.h"
#include "XWindowGrab.h"

#include "uia/resources/Picture.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    unsigned long window = 0;
    if (argc != 3 || !qor_tools::parseWindowId(argv[1], window)) {
        std::fprintf(stderr, "usage: qor_screenshot <window id | root> <out.png>\n");
        return 2;
    }
    const qor_tools::XConnection connection;
    if (!connection.display()) {
        std::fprintf(stderr, "qor_screenshot: cannot open the display\n");
        return 1;
    }
    Qor::UIA::Picture picture;
    std::string error;
    if (!qor_tools::XWindowGrab::grab(connection.display(), window, picture, error) ||
        !Qor::Skin::PngWriter::write(picture, argv[2], error)) {
        std::fprintf(stderr, "qor_screenshot: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
