#pragma once

#include "pxl/StyleSheetSource.h"

namespace Qor::PXL {

class ManagerContainer;

/// The skin's style sheets as a parser's source: sheets from the container, which refuses
/// names and files outside the skin, and messages to the library's sinks.
class ContainerStyleSheetSource : public StyleSheetSource {
public:
    /// The container is not owned and must outlive the source.
    explicit ContainerStyleSheetSource(ManagerContainer& container) : m_container(container) {}

    [[nodiscard]] tSheet openStyleSheet(const std::string& name) override;
    void logMessage(const std::string& text) override;

private:
    ManagerContainer& m_container;
};

} // namespace Qor::PXL
