#pragma once

#include "gp/Stream.h"
#include "pxl/FileIdentity.h"

#include <memory>
#include <optional>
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

    /// A sheet as opened: its stream, positioned at its first byte, and the identity of its file
    /// where it has one, so that two names of one file are read once.
    struct tSheet {
        std::shared_ptr<GP::Stream> stream;
        std::optional<FileIdentity> identity;
    };

    /// The named sheet; a null stream when there is none or the name is refused. It must refuse
    /// absolute names, ".." components, anything outside its folder and anything but a regular
    /// file of at most 1 MiB, so that a sheet cannot reach any other file.
    [[nodiscard]] virtual tSheet openStyleSheet(const std::string& name) = 0;

    /// Receives every parser message, already formatted for the log.
    virtual void logMessage(const std::string& text) = 0;
};

} // namespace Qor::PXL
