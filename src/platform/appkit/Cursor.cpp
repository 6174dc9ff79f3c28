/*
 * Implements "NSCursor" objects, each carrying a CursorShape in its state. A standard cursor is
 * made on first request by name and cached in a map that is never destroyed, and it is never
 * released. Custom cursors copy an image's size and pixels together with a hot spot. set keeps
 * exactly one retained current cursor and hands its shape to the display backend when one exists.
 * hide and unhide keep a nesting count and reach the backend only when the count moves between 0
 * and 1.
 */
#include "platform/appkit/Cursor.h"

#include "platform/appkit/ClassRegistry.h"
#include "platform/appkit/Image.h"
#include "platform/appkit/ObjectState.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/NSObject.h"

#include <map>
#include <string>
#include <utility>

namespace platform::appkit {
namespace {

struct tCursorState {
    static constexpr const char* kIvar = "_cursorState";
    CursorShape shape;
};

objc::id cursorInitWithImage(objc::id self, objc::SEL, objc::id image, foundation::NSPoint hotSpot)
{
    CursorShape& shape = DETAIL::stateOf<tCursorState>(self)->shape;
    const cg::BackingStore& pixels = Image::pixels(image);
    shape.width = pixels.width();
    shape.height = pixels.height();
    // The pixels are copied into the shape, so the cursor does not depend on the image afterwards.
    shape.pixels = pixels.pixels();
    shape.hotSpot = hotSpot;
    return self;
}

void cursorDealloc(objc::id self, objc::SEL cmd)
{
    DETAIL::dropState<tCursorState>(self);
    objc::sendSuper<void>(self, DETAIL::baseClasses().cursor, cmd);
}

struct tCursors {
    // Keyed by name; each entry is alloc'd and init'd once and never released.
    std::map<std::string, objc::id> standard; // live for the process
    objc::id current = nullptr;               // retained
    // Nesting depth of hide calls; never below 0.
    int hidden = 0;
};

tCursors& cursors()
{
    // Never destroyed: the shared cursors may be asked for during static destruction.
    static tCursors& s_cursors = *new tCursors; // NOLINT: lives to process exit on purpose
    return s_cursors;
}

objc::id standardCursor(const char* name)
{
    auto& standard = cursors().standard;
    auto it = standard.find(name);
    if (it != standard.end())
        return it->second;
    // Plain init rather than initWithImage:hotSpot:, so the shape carries only its name and no
    // pixels.
    objc::id cursor = objc::send<objc::id>(objc::alloc(DETAIL::baseClasses().cursor), objc::selector("init"));
    DETAIL::stateOf<tCursorState>(cursor)->shape.name = name;
    // Later calls with the same name answer this same object.
    standard.emplace(name, cursor);
    return cursor;
}

} // namespace

objc::id Cursor::arrowCursor() { return standardCursor("arrow"); }
objc::id Cursor::crosshairCursor() { return standardCursor("crosshair"); }
objc::id Cursor::openHandCursor() { return standardCursor("openHand"); }
objc::id Cursor::closedHandCursor() { return standardCursor("closedHand"); }
objc::id Cursor::IBeamCursor() { return standardCursor("IBeam"); }
objc::id Cursor::operationNotAllowedCursor() { return standardCursor("operationNotAllowed"); }
objc::id Cursor::resizeUpDownCursor() { return standardCursor("resizeUpDown"); }
objc::id Cursor::resizeLeftRightCursor() { return standardCursor("resizeLeftRight"); }
objc::id Cursor::resizeUpCursor() { return standardCursor("resizeUp"); }
objc::id Cursor::pointingHandCursor() { return standardCursor("pointingHand"); }
objc::id Cursor::dragCopyCursor() { return standardCursor("dragCopy"); }
objc::id Cursor::dragLinkCursor() { return standardCursor("dragLink"); }

objc::id Cursor::create(objc::id image, foundation::NSPoint hotSpot)
{
    static const objc::SEL s_init = objc::selector("initWithImage:hotSpot:");
    return objc::send<objc::id>(objc::alloc(DETAIL::baseClasses().cursor), s_init, image, hotSpot);
}

const CursorShape& Cursor::shape(objc::id cursor)
{
    // A static default, because the result is a reference and must outlive the call for nil or
    // another object.
    static const CursorShape s_none;
    tCursorState* s = DETAIL::stateOf<tCursorState>(cursor);
    return s ? s->shape : s_none;
}

void Cursor::set(objc::id cursor)
{
    // nil or an object without cursor state leaves the current cursor unchanged.
    if (!DETAIL::stateOf<tCursorState>(cursor))
        return;
    // Retain before releasing the old one, so setting the current cursor again never frees it
    // between the two steps.
    objc::retain(cursor);
    objc::release(std::exchange(cursors().current, cursor));
    if (DisplayBackend* backend = displayBackend())
        backend->setCursor(shape(cursor));
}

objc::id Cursor::current()
{
    return cursors().current;
}

void Cursor::hide()
{
    // Post-increment: only the 0→1 step reaches the backend. With hide, hide, unhide the count
    // ends at 1 and the cursor stays hidden.
    if (cursors().hidden++ == 0)
        if (DisplayBackend* backend = displayBackend())
            backend->setCursorHidden(true);
}

void Cursor::unhide()
{
    // An unbalanced unhide is ignored, so the count never goes negative.
    if (cursors().hidden == 0)
        return;
    if (--cursors().hidden == 0)
        if (DisplayBackend* backend = displayBackend())
            backend->setCursorHidden(false);
}

namespace DETAIL {

objc::Class registerCursorClass(objc::ClassTable& table)
{
    objc::Class cursor = table.allocateClassPair(table.getClass("NSObject"), "NSCursor");
    addStateIvar<tCursorState>(cursor);
    objc::addMethod(cursor, "initWithImage:hotSpot:", &cursorInitWithImage);
    objc::addMethod(cursor, "dealloc", &cursorDealloc);
    table.registerClassPair(cursor);
    return cursor;
}

} // namespace DETAIL
} // namespace platform::appkit
