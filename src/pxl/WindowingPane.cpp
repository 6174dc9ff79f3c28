/*
 * Forwards the pane's platform requests to the hosting window found through getWindow, and skips
 * each one when there is no window. These requests cover the cursor, clipboard, text input, file
 * dialog, screen coordinates and key focus. Its event handler takes drag events and the window's
 * key and activation changes before the base pane sees them. While the window is not key, focus is
 * parked in m_pPrevFocusWidget.
 */
#include "pxl/WindowingPane.h"

#include "pxl/Widget.h"
#include "uia/ClipBoard.h"
#include "uia/CursorManager.h"
#include "uia/DragEventData.h"
#include "uia/EventIds.h"
#include "uia/FileDialog.h"
#include "uia/InputState.h"
#include "uia/TextClipBoardFormat.h"
#include "uia/WindowBase.h"
#include "uia/resources/Cursor.h"

#include <utility>

namespace Qor::PXL {

void WindowingPane::setCursor(eStdCursor cursor)
{
    // Numbers outside the standard set have no handle and change nothing.
    if (void* handle = UIA::CursorManager::getStdCursor(cursor))
        setCursor(handle);
}

void WindowingPane::setCursorPos(const GP::Point& pos)
{
    // The position is set through the global cursor call, but only while the pane has a window.
    if (window())
        UIA::Cursor::setCursorPos(pos);
}

void WindowingPane::setCursor(void* cursor)
{
    if (UIA::WindowBase* w = window())
        w->setCursor(cursor);
}

void WindowingPane::resetCursor()
{
    if (UIA::WindowBase* w = window())
        w->resetCursor();
}

GP::Point WindowingPane::translateToScreen(GP::Point p) const
{
    p = translateToWindow(p);
    if (const UIA::WindowBase* w = window())
        w->toScreen(p);
    return p;
}

void WindowingPane::startRelativeMouseMove()
{
    if (UIA::WindowBase* w = window())
        w->startRelativeMouseMove();
}

void WindowingPane::stopRelativeMouseMove()
{
    if (UIA::WindowBase* w = window())
        w->stopRelativeMouseMove();
}

std::string WindowingPane::getTextFromClipboard()
{
    if (!window())
        return {};
    UIA::TextClipBoardFormat text;
    return UIA::ClipBoard::getFormat(text) ? text.getValue() : std::string();
}

void WindowingPane::copyToClipboard(const std::string& utf8)
{
    if (!window())
        return;
    UIA::TextClipBoardFormat text;
    text.setValue(utf8);
    UIA::ClipBoard::setFormat(text);
}

void WindowingPane::textInputStart(UIA::TextInputBase* client)
{
    if (UIA::WindowBase* w = window())
        w->setTextInputClient(client);
}

void WindowingPane::textInputEnd()
{
    if (UIA::WindowBase* w = window())
        w->setTextInputClient(nullptr);
}

void WindowingPane::textInputResetMarkedRange()
{
    if (UIA::WindowBase* w = window())
        w->textInputResetMarkedRange();
}

void WindowingPane::openFileDialog(bool save, const std::string& caption, const boost::filesystem::path& initial,
                                   FileDialogDone done)
{
    // done runs only when the dialog is confirmed; without a window, or on cancel, it is never
    // called.
    if (!window())
        return;
    UIA::FileDialog dialog;
    dialog.setCaption(caption);
    dialog.setInitialFile(initial.string());
    if (dialog.doModal(save ? UIA::FileDialog::eSaveFile : UIA::FileDialog::eOpenFile, nullptr))
        done(boost::filesystem::path(dialog.getFileName()));
}

bool WindowingPane::onDragDrop(std::uint32_t id, UIA::EventData* data)
{
    if (id != UIA::kEventDragDropRequest)
        return false;
    // Only the request id is handled; any other id in the drag range is answered false without
    // reaching the pane.
    return onDragDropRequest(static_cast<UIA::DragDropRequestEventData*>(data));
}

bool WindowingPane::onEvent(std::uint32_t id, UIA::EventData* data)
{
    if (id >= UIA::kEventDragDropFirst && id <= UIA::kEventDragDropLast)
        return onDragDrop(id, data);
    if (id == UIA::kEventWindowResignedKey) {
        // The widget is invalidated so it repaints, and it is remembered so that becoming key
        // again can restore focus from it.
        if (m_pFocusWidget) {
            m_pFocusWidget->setInvalid(0);
            m_pPrevFocusWidget = std::exchange(m_pFocusWidget, nullptr);
        }
        return true;
    }
    if (id == UIA::kEventWindowBecameKey) {
        // Keys reach the focus widget only through the view: it becomes the first responder
        // again, for a focus given before the window existed or taken by the loss of key.
        if (m_pFocusWidget)
            setKeyFocus();
        else if (m_pPrevFocusWidget)
            moveFocusUpFrom(m_pPrevFocusWidget);
        return Pane::onEvent(id, data);
    }
    if (id == UIA::kEventWindowDeactivate) {
        // setOver and setDown are cleared so that no widget keeps that state after the window
        // deactivates; the event is consumed here.
        setOver(nullptr);
        setDown(nullptr);
        return true;
    }
    return Pane::onEvent(id, data);
}

void WindowingPane::setModalKeyInput(bool on)
{
    // The state changes only while modal key input is already on; when it is off, the call leaves
    // it off whatever on is.
    if (UIA::InputState::getModalKeyInput())
        UIA::InputState::setModalKeyInput(on);
}

void WindowingPane::setKeyFocus()
{
    if (UIA::WindowBase* w = window())
        w->setKeyFocus();
}

void WindowingPane::killFocus()
{
    if (!m_pFocusWidget)
        return;
    // Invalidated before the pointer is cleared so the old focus widget repaints; the window then
    // gives up key focus.
    m_pFocusWidget->setInvalid(0);
    m_pFocusWidget = nullptr;
    if (UIA::WindowBase* w = window())
        w->releaseKeyFocus();
}

} // namespace Qor::PXL
