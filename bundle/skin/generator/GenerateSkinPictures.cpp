// Draws the updater's skin pictures: generate_skin_pictures <picture folder> <font folder>.

#include "SkinPictureSet.h"
#include "TextPainter.h"

#include <boost/filesystem/operations.hpp>

#include <iostream>

// Returns 2 on a wrong argument count, 1 when the folder cannot be made or a picture fails, and 0
// otherwise.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: generate_skin_pictures <picture folder> <font folder>\n";
        return 2;
    }
    const boost::filesystem::path folder = argv[1];
    boost::system::error_code ec;
    // This overload reports failure through ec rather than by throwing; an existing folder is not
    // an error.
    boost::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "generate_skin_pictures: cannot create " << folder.string() << ": " << ec.message() << '\n';
        return 1;
    }
    Qor::Skin::TextPainter text(argv[2]);
    std::string error;
    // error is printed only when writeAll returns false.
    if (!Qor::Skin::SkinPictureSet(text).writeAll(folder, error)) {
        std::cerr << "generate_skin_pictures: " << error << '\n';
        return 1;
    }
    return 0;
}
