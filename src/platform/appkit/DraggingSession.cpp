/*
 * Keeps at most one running drag in a function-local optional, which every static method of
 * DraggingSession reads or changes. begin fills a fresh drag pasteboard from the items' writers
 * and only then stores the session, retaining the view, event and source. While no session runs,
 * the getters return null, empty or 0. end clears the session before telling the source, and
 * sourceOperationMask asks the source through an optional selector.
 */
#include "platform/appkit/DraggingSession.h"

#include "platform/objc/Message.h"
#include "platform/objc/NSObject.h"

#include <optional>
#include <utility>

namespace platform::appkit {
namespace {

struct tSession {
    // These strong references keep the view, event and source alive until the session is ended or
    // reset.
    objc::StrongRef view;
    objc::StrongRef event;
    objc::StrongRef source;
    std::vector<PasteboardDraggingItem> items;
    std::shared_ptr<Pasteboard> pasteboard;
    NSInteger formation = 0;
};

std::optional<tSession>& running()
{
    static std::optional<tSession> s_session;
    return s_session;
}

} // namespace

bool DraggingSession::begin(objc::id view, const std::vector<PasteboardDraggingItem>& items, objc::id event,
                            objc::id source)
{
    // A second begin while one drag runs is refused, and the running session is left untouched.
    if (running() || items.empty())
        return false;
    auto pasteboard = Pasteboard::createForDrag();
    std::vector<Pasteboard::WriteObject> writers;
    for (const PasteboardDraggingItem& item : items)
        writers.emplace_back(item.item());
    // When the pasteboard refuses the writers, running() has not been touched yet, so a failed
    // begin leaves no half-made session.
    if (!pasteboard->writeObjects(writers))
        return false;
    running() = tSession{objc::StrongRef::retained(view), objc::StrongRef::retained(event),
                         objc::StrongRef::retained(source), items, std::move(pasteboard), 0};
    return true;
}

bool DraggingSession::isRunning()
{
    return running().has_value();
}

std::shared_ptr<Pasteboard> DraggingSession::pasteboard()
{
    return running() ? running()->pasteboard : nullptr;
}

std::vector<PasteboardDraggingItem> DraggingSession::items()
{
    return running() ? running()->items : std::vector<PasteboardDraggingItem>{};
}

NSInteger DraggingSession::draggingFormation()
{
    return running() ? running()->formation : 0;
}

void DraggingSession::setDraggingFormation(NSInteger formation)
{
    if (running())
        running()->formation = formation;
}

NSUInteger DraggingSession::sourceOperationMask()
{
    if (!running())
        return 0;
    static const objc::SEL s_mask = objc::selector("draggingSession:sourceOperationMaskForDraggingContext:");
    objc::id source = running()->source.get();
    // The session argument goes as nil and the context as 0; a source without the method gives 0,
    // which is DragOperation::None.
    return objc::respondsTo(source, s_mask) ? objc::send<NSUInteger>(source, s_mask, static_cast<void*>(nullptr),
                                                                     NSInteger(0))
                                            : 0;
}

void DraggingSession::end(NSUInteger operation, NSPoint screenPoint)
{
    if (!running())
        return;
    // The session is over before the source hears of it: the source may start the next.
    tSession session = std::move(*running());
    running().reset();
    // The moved-out local session still holds the source retained during the callback, even though
    // running() is already empty.
    static const objc::SEL s_ended = objc::selector("draggingSession:endedAtPoint:operation:");
    if (objc::respondsTo(session.source.get(), s_ended))
        objc::send<void>(session.source.get(), s_ended, static_cast<void*>(nullptr), screenPoint, operation);
}

void DraggingSession::resetForTests()
{
    running().reset();
}

} // namespace platform::appkit
