#pragma once

#include "gp/Rect.h"

#include <cstdint>

namespace Qor::UIA {

/// The text-input client of a window: what the input system asks about the text being
/// edited. Set and cleared by the widget library.
class TextInputBase {
public:
    struct tRange {
        std::int32_t location = 0;
        std::int64_t length = 0;
    };

    virtual ~TextInputBase() = default;
    [[nodiscard]] virtual tRange getSelectedRange() const = 0;
    [[nodiscard]] virtual tRange getMarkedRange() const = 0;
    virtual void setMarkedRange(const tRange& range) = 0;
    /// Global coordinates, origin at the top-left of the primary screen.
    [[nodiscard]] virtual GP::Rect getFirstRectForRange(const tRange& range) const = 0;
};

} // namespace Qor::UIA
