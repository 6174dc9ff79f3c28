#pragma once

#include <vector>

namespace Qor::PXL {

class Pane;

/// The process-wide list of live panes.
class DesignWidget {
public:
    static void paneCreated(Pane* pane);
    /// Removes every occurrence.
    static void paneDestroyed(Pane* pane);
    [[nodiscard]] static const std::vector<Pane*>& getActivePanes() { return s_ActivePanes; }

private:
    static std::vector<Pane*> s_ActivePanes;
};

} // namespace Qor::PXL
