#pragma once

#include "gp/FileTypeManager.h"

namespace Qor::GP {

/// The platform core's record of the running application: its name (the caption of message
/// boxes) and its four-character signature.
class Application {
public:
    static constexpr std::size_t kNameCapacity = 256;

    /// Keeps at most 255 characters; a null name changes nothing.
    static void setName(const char* name);
    static void setSignature(FileTypeMacMagic signature) { s_appSignature = signature; }

    static char s_pAppName[kNameCapacity];
    static FileTypeMacMagic s_appSignature;
};

} // namespace Qor::GP
