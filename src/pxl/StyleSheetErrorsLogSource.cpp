/*
 * Keeps the message sinks in a function-local static vector, made on first use, so log, addSink
 * and clearSinks all work on one shared list.
 */
#include "pxl/StyleSheetErrorsLogSource.h"

namespace Qor::PXL {

std::vector<StyleSheetErrorsLogSource::Sink>& StyleSheetErrorsLogSource::sinks()
{
    static std::vector<Sink> s_sinks;
    return s_sinks;
}

void StyleSheetErrorsLogSource::log(const std::string& text)
{
    for (const Sink& sink : sinks())
        sink(text);
}

void StyleSheetErrorsLogSource::addSink(Sink sink)
{
    sinks().push_back(std::move(sink));
}

void StyleSheetErrorsLogSource::clearSinks()
{
    sinks().clear();
}

} // namespace Qor::PXL
