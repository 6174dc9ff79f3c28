#include "updater/StandardErrorMessageSink.h"

#include "pxl/StyleSheetErrorsLogSource.h"

#include <cstdio>

namespace Qor {

void StandardErrorMessageSink::install() { PXL::StyleSheetErrorsLogSource::addSink(StandardErrorMessageSink()); }

void StandardErrorMessageSink::operator()(const std::string& text) const
{
    // One write per line, so lines from two threads never interleave.
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace Qor
