/*
 * Implements a display backend with no display. Window calls only update per-number records,
 * presents keep the last store and a count, and cursor changes and pointer warps go into lists
 * that tests read back. The same object also drives input: its helpers build raw pointer, scroll,
 * key and window events from the stored pointer window, point and modifiers and give them to the
 * Dispatcher. dragTo, dropDrag and exitDrag play the destination side of a drag, sending
 * draggingEntered:, draggingUpdated:, draggingExited: and performDragOperation: to the view under
 * the point.
 */
#include "platform/appkit/HeadlessBackend.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/coregraphics/CursorPosition.h"

namespace platform::appkit {

HeadlessBackend* HeadlessBackend::installed()
{
    // Null unless the installed backend is a HeadlessBackend, so a test can tell whether it is
    // running headless.
    return dynamic_cast<HeadlessBackend*>(displayBackend());
}

void HeadlessBackend::windowCreated(objc::id window, foundation::NSInteger number)
{
    // operator[] creates the record on first mention, so any window call, even one for an unknown
    // number, adds an entry.
    m_windows[number].object = window;
}

void HeadlessBackend::windowDestroyed(foundation::NSInteger number)
{
    // The record is marked destroyed rather than erased, so window() still finds it afterwards.
    tWindow& w = m_windows[number];
    w.object = nullptr;
    w.bDestroyed = true;
    w.bVisible = false;
}

void HeadlessBackend::windowOrdered(foundation::NSInteger number, bool visible)
{
    m_windows[number].bVisible = visible;
}

void HeadlessBackend::windowGeometryChanged(foundation::NSInteger number, foundation::NSRect contentRect)
{
    m_windows[number].contentRect = contentRect;
}

void HeadlessBackend::windowTitleChanged(foundation::NSInteger number, const std::string& title)
{
    m_windows[number].title = title;
}

void HeadlessBackend::windowMadeKey(foundation::NSInteger number)
{
    m_key = number;
}

void HeadlessBackend::present(foundation::NSInteger number, const cg::BackingStore& store, foundation::NSRect dirty)
{
    tWindow& w = m_windows[number];
    // Only the last presented frame and dirty rectangle are kept, while presents counts every
    // call.
    w.frame = store;
    w.lastDirty = dirty;
    ++w.presents;
}

void HeadlessBackend::setCursor(const CursorShape& cursor)
{
    m_cursors.push_back(cursor);
}

void HeadlessBackend::setCursorHidden(bool hidden)
{
    m_bCursorHidden = hidden;
}

void HeadlessBackend::hideApplication()
{
    // Only windows that are shown and not destroyed become iconified; bVisible itself is left as
    // it is.
    for (auto& [number, w] : m_windows)
        if (w.bVisible && !w.bDestroyed)
            w.bIconified = true;
}

void HeadlessBackend::warpPointer(cg::CGPoint point)
{
    m_warps.push_back(point);
    cg::CGWarpMouseCursorPosition(point);
}

const HeadlessBackend::tWindow* HeadlessBackend::window(foundation::NSInteger number) const
{
    auto it = m_windows.find(number);
    return it == m_windows.end() ? nullptr : &it->second;
}

void HeadlessBackend::moveTo(foundation::NSInteger window, foundation::NSPoint point)
{
    // The pointer window and point stored here are reused by press, release, scroll and leave, so
    // a test moves the pointer before clicking.
    m_pointerWindow = window;
    m_pointer = point;
    Dispatcher::instance().deliver(RawPointerEvent{RawPointerEvent::Kind::Move, window, point, 0, m_modifiers});
}

void HeadlessBackend::press(int button)
{
    Dispatcher::instance().deliver(
        RawPointerEvent{RawPointerEvent::Kind::Press, m_pointerWindow, m_pointer, button, m_modifiers});
}

void HeadlessBackend::release(int button)
{
    Dispatcher::instance().deliver(
        RawPointerEvent{RawPointerEvent::Kind::Release, m_pointerWindow, m_pointer, button, m_modifiers});
}

void HeadlessBackend::click(foundation::NSInteger window, foundation::NSPoint point, int button, int count)
{
    moveTo(window, point);
    // Every press comes at the same point straight after the previous one, so the Dispatcher
    // counts them up when they fall within its double-click interval: count 2 then gives click
    // counts 1 and 2.
    for (int i = 0; i < count; ++i) {
        press(button);
        release(button);
    }
}

void HeadlessBackend::leave()
{
    Dispatcher::instance().deliver(
        RawPointerEvent{RawPointerEvent::Kind::Leave, m_pointerWindow, m_pointer, 0, m_modifiers});
    // After Leave is delivered the pointer window is forgotten, so later press, scroll or leave
    // events carry window 0 until the next moveTo.
    m_pointerWindow = 0;
}

void HeadlessBackend::scroll(double dx, double dy, bool precise)
{
    Dispatcher::instance().deliver(RawScrollEvent{m_pointerWindow, m_pointer, dx, dy, precise, m_modifiers});
}

void HeadlessBackend::keyDown(const std::string& keyName, bool repeat)
{
    // The modifiers come from m_modifiers, which key calls never change, so typing a modifier key
    // by name does not set its bit here.
    Dispatcher::instance().deliver(RawKeyEvent{keyName, true, repeat, m_modifiers});
}

void HeadlessBackend::keyUp(const std::string& keyName)
{
    Dispatcher::instance().deliver(RawKeyEvent{keyName, false, false, m_modifiers});
}

void HeadlessBackend::typeKey(const std::string& keyName)
{
    keyDown(keyName);
    keyUp(keyName);
}

void HeadlessBackend::requestClose(foundation::NSInteger window)
{
    Dispatcher::instance().deliver(RawWindowEvent{RawWindowEvent::Kind::CloseRequest, window, {}});
}

void HeadlessBackend::focusIn(foundation::NSInteger window)
{
    Dispatcher::instance().deliver(RawWindowEvent{RawWindowEvent::Kind::FocusIn, window, {}});
}

void HeadlessBackend::focusOut(foundation::NSInteger window)
{
    Dispatcher::instance().deliver(RawWindowEvent{RawWindowEvent::Kind::FocusOut, window, {}});
}

void HeadlessBackend::resizeContent(foundation::NSInteger window, foundation::NSSize size)
{
    const tWindow* w = this->window(window);
    if (!w)
        return;
    foundation::NSRect content = w->contentRect;
    // Keeps the top edge fixed in bottom-left coordinates: a content rectangle at y 100 with
    // height 300, resized to height 200, moves to y 200, and its top stays at 400.
    content.origin.y += content.size.height - size.height;
    content.size = size;
    // contentRect is not updated here; it changes only when windowGeometryChanged is called.
    Dispatcher::instance().deliver(RawWindowEvent{RawWindowEvent::Kind::Resize, window, content});
}

bool HeadlessBackend::openMenu(const std::vector<std::string>& titles)
{
    return Menu::openPath(Application::mainMenu(), titles, true) != nullptr;
}

bool HeadlessBackend::clickMenu(const std::vector<std::string>& titles)
{
    return Menu::clickPath(Application::mainMenu(), titles, true);
}

namespace {

// The view under the point, or one above it, that takes a type the pasteboard has.
objc::id dragDestinationAt(objc::id window, foundation::NSPoint locationInWindow, const Pasteboard& pasteboard)
{
    // Walks from the deepest hit view up through its superviews, and the first view whose
    // registered types the pasteboard can supply becomes the destination.
    for (objc::id view = View::hitTest(Window::contentView(window), locationInWindow); view;
         view = View::superview(view)) {
        const auto& types = View::registeredDraggedTypes(view);
        if (!types.empty() && pasteboard.canReadItemWithDataConformingToTypes(types))
            return view;
    }
    return nullptr;
}

} // namespace

foundation::NSUInteger HeadlessBackend::dragTo(foundation::NSInteger window, foundation::NSPoint point,
                                               std::shared_ptr<Pasteboard> pasteboard, foundation::NSUInteger mask)
{
    static const objc::SEL s_entered = objc::selector("draggingEntered:");
    static const objc::SEL s_updated = objc::selector("draggingUpdated:");
    // With no pasteboard given, the running DraggingSession supplies both the pasteboard and the
    // mask, overriding the mask argument; without a session these are null and 0, so no target is
    // found.
    if (!pasteboard) {
        pasteboard = DraggingSession::pasteboard();
        mask = DraggingSession::sourceOperationMask();
    }
    const tWindow* shown = this->window(window);
    objc::id target = nullptr;
    if (shown && shown->object && pasteboard) {
        // Flips y from the raw top-left origin to window coordinates from the bottom-left: with
        // content height 300, y 50 becomes 250.
        m_dragInfo.draggingLocation = {point.x, shown->contentRect.size.height - point.y};
        m_dragInfo.draggingPasteboard = pasteboard;
        m_dragInfo.draggingSourceOperationMask = mask;
        target = dragDestinationAt(shown->object, m_dragInfo.draggingLocation, *pasteboard);
    }
    // Moving from one view to another, or to none, sends draggingExited: to the old view before
    // the new one hears anything.
    if (m_dragView && m_dragView.get() != target)
        exitDrag();
    // Reset on every call, so dropDrag performs only if the destination of the latest dragTo
    // accepted.
    m_dragAnswer = DragOperation::None;
    if (!target)
        return m_dragAnswer;
    // Chosen before m_dragView is replaced: a view still held after the exit check is the same
    // target and gets draggingUpdated:, while a new target gets draggingEntered:.
    const objc::SEL sel = m_dragView ? s_updated : s_entered;
    m_dragView = objc::StrongRef::retained(target);
    // A destination without the method leaves the answer at None, which dropDrag treats as a
    // refused drop.
    if (objc::respondsTo(target, sel))
        m_dragAnswer = objc::send<foundation::NSUInteger>(target, sel, &m_dragInfo);
    return m_dragAnswer;
}

bool HeadlessBackend::dropDrag()
{
    static const objc::SEL s_perform = objc::selector("performDragOperation:");
    if (!m_dragView)
        return false;
    // A refused operation ends as an exit, so the view gets draggingExited: instead of
    // performDragOperation:.
    if (m_dragAnswer == DragOperation::None) {
        exitDrag();
        return false;
    }
    // The view is taken out of m_dragView before the call, so the drag is already over during
    // performDragOperation:; the local reference keeps the view alive meanwhile.
    const objc::StrongRef view = std::move(m_dragView);
    m_dragView = {};
    return objc::respondsTo(view.get(), s_perform) && objc::send<bool>(view.get(), s_perform, &m_dragInfo);
}

void HeadlessBackend::exitDrag()
{
    static const objc::SEL s_exited = objc::selector("draggingExited:");
    // State is cleared before draggingExited: is sent, so a dragTo called from inside that method
    // starts from no drag.
    const objc::StrongRef view = std::move(m_dragView);
    m_dragView = {};
    m_dragAnswer = DragOperation::None;
    if (view && objc::respondsTo(view.get(), s_exited))
        objc::send<void>(view.get(), s_exited, &m_dragInfo);
}

} // namespace platform::appkit
