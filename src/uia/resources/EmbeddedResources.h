#pragma once

namespace Qor::UIA {

/// The resources this library links into the program: the default font, "TTFd" 1.
class EmbeddedResources {
public:
    /// Adds them to the program's compiled resources; later calls do nothing.
    static void install();
};

} // namespace Qor::UIA
