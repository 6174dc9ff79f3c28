#pragma once

#include "pxl/TextPanel.h"

#include <string>

namespace Qor::PXL {

/// One text over a styled panel.
class Label : public TextPanel<Label> {
public:
    Label() = default;

    /// The text is set before the class, so that the first style pass sees it.
    virtual Label* style(const std::string& text, const char* className);

    [[nodiscard]] const qor::symbol& getClass() const override;
};

} // namespace Qor::PXL
