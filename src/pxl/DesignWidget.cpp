/*
 * Keeps the process-wide list of live panes: a pane is appended on creation, and every copy of its
 * pointer is erased on destruction.
 */
#include "pxl/DesignWidget.h"

#include <algorithm>

namespace Qor::PXL {

std::vector<Pane*> DesignWidget::s_ActivePanes;

void DesignWidget::paneCreated(Pane* pane)
{
    s_ActivePanes.push_back(pane);
}

void DesignWidget::paneDestroyed(Pane* pane)
{
    s_ActivePanes.erase(std::remove(s_ActivePanes.begin(), s_ActivePanes.end(), pane), s_ActivePanes.end());
}

} // namespace Qor::PXL
