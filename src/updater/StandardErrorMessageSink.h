#pragma once

#include <string>

namespace Qor {

/// Writes the widget library's messages (style-sheet errors, resources it cannot find) to
/// standard error, one line each: without it they are lost, and a broken or missing skin
/// gives a wrong-looking window with no word on why.
class StandardErrorMessageSink {
public:
    /// Adds the sink to the library's message sinks; the program does it once, at start-up.
    static void install();

    void operator()(const std::string& text) const;
};

} // namespace Qor
