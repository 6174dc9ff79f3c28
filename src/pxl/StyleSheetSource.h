#pragma once

#include "gp/Stream.h"

#include <memory>
#include <string>

namespace Qor::PXL {

/// Where a style-sheet parser finds the sheets a text imports, and where its messages go: the
/// skin's resource container in the program, a map of texts in tests.
class StyleSheetSource {
public:
    StyleSheetSource() = default;
    StyleSheetSource(const StyleSheetSource&) = delete;
    StyleSheetSource& operator=(const StyleSheetSource&) = delete;
    virtual ~StyleSheetSource();

    /// The stream of the named sheet, positioned at its first byte; null when there is none or
    /// the name is refused. It must refuse absolute names, ".." components and anything but a
    /// regular file of at most 1 MiB, so that a sheet cannot reach any other file.
    [[nodiscard]] virtual std::shared_ptr<GP::Stream> openStyleSheet(const std::string& name) = 0;

    /// Receives every parser message, already formatted for the log.
    virtual void logMessage(const std::string& text) = 0;
};

} // namespace Qor::PXL
