#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Qor::PXL {

/// The widget library's message sinks: resource and style-sheet messages go to every
/// registered sink; with none registered they are lost.
class StyleSheetErrorsLogSource {
public:
    using Sink = std::function<void(const std::string& text)>;

    /// Calls every sink with the text, in registration order; an empty sink raises
    /// std::bad_function_call.
    static void log(const std::string& text);
    static void addSink(Sink sink);
    static void clearSinks();

private:
    static std::vector<Sink>& sinks();
};

} // namespace Qor::PXL
