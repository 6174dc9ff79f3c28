/*
 * Owns the library's style sheets in a list whose front entry is the default sheet. The
 * constructor fills that sheet from the built-in text, then installs a lookup that answers widgets
 * from these sheets. The destructor puts back the lookup that was there before, but only while its
 * own is still installed.
 */
#include "pxl/StyleSheetManager.h"

#include "pxl/Lib.h"
#include "pxl/ManagerContainer.h"
#include "pxl/Pane.h"
#include "pxl/StyleSheetLookup.h"
#include "pxl/Widget.h"

namespace Qor::PXL {

// Spaces and line ends as the look was first written; the tests count its bytes.
const char StyleSheetManager::s_builtInStyleSheet[] =
    " * { background-color:rgb(192, 192, 192); background-border-color:rgb(128, 128, 128);  foreground-color:rgb(0, 0, 0); } \n"
    "*:down { background-color:rgb(176, 176, 176); }                           \n"
    "*:over { background-color:rgb(208, 208, 208); }                           \n"
    "Bar { background-color:rgb(32, 32, 32); /*margin:2; spacing:2;*/ }        \n";

StyleSheetManager::StyleSheetManager(ManagerContainer& container) : m_pContainer(&container)
{
    // The default sheet must exist and hold rules before the lookup is installed, since widgets
    // may query it at once; a std::list keeps each sheet's address when more are added.
    m_sheets.emplace_back(std::string(), StyleSheet(container));
    getDefaultSheet().createDirect(s_builtInStyleSheet);
    m_pLookup = std::make_shared<StyleSheetLookup>(*this);
    m_pPreviousLookup = StyleLookup::install(m_pLookup);
}

StyleSheetManager::~StyleSheetManager()
{
    // Only when still ours: a later manager's lookup stays until that manager goes.
    if (&StyleLookup::get() == m_pLookup.get())
        StyleLookup::install(std::move(m_pPreviousLookup));
}

StyleSheetManager* StyleSheetManager::get()
{
    ManagerContainer* container = Lib::getContainer();
    return container ? &container->getStyleSheetManager() : nullptr;
}

std::optional<StyleSheet::tLoadFailure> StyleSheetManager::loadDefault(const std::string& name)
{
    // The name is stored before loading, so a failed load keeps the name and a repeat call with it
    // returns no failure and does not retry.
    if (m_sheets.front().first == name)
        return std::nullopt;
    m_sheets.front().first = name;
    return getDefaultSheet().load(name);
}

StyleSheet* StyleSheetManager::getSheetFor(const Widget& widget)
{
    Pane* pane = widget.getPane();
    if (!pane)
        return nullptr;
    // A pane without a sheet of its own falls back to the front entry.
    return pane->getStyleSheet() ? pane->getStyleSheet() : &getDefaultSheet();
}

} // namespace Qor::PXL
