/*
 * Connects AppKit drag and drop to the drag-drop manager for the view class. As a destination, the
 * dragging callbacks build exchange data over the dragging pasteboard and pass request, leave and
 * receive records to the manager. As a source, beginDrag fills the shared drag record's operation
 * mask and count, which the session callbacks then read back; when the session ends, the result is
 * reported and the in-progress flag cleared. Helper functions map drop-effect bits to and from
 * AppKit drag operations.
 */
#include "platform/appkit/DraggingSession.h"
#include "platform/appkit/View.h"
#include "platform/objc/NSObject.h"
#include "uia/CocoaMethods.h"
#include "uia/CocoaViewInput.h"
#include "uia/CocoaWindowImpl.h"
#include "uia/DragDropManager.h"
#include "uia/DragEventData.h"
#include "uia/ExchangeData.h"
#include "uia/InputState.h"

namespace Qor::UIA::COCOA {

namespace appkit = platform::appkit;
namespace objc = platform::objc;
namespace DragOperation = appkit::DragOperation;
using appkit::DraggingInfo;
using platform::foundation::NSPoint;
using platform::foundation::NSUInteger;
using objc::id;
using objc::SEL;

namespace {

NSUInteger operationForEffect(std::uint32_t effect)
{
    // The highest bit is masked off and the rest must equal exactly one effect, so a combination
    // such as copy plus move yields no operation.
    switch (effect & 0x7FFFFFFFu) {
    case DragDropSupport::eDropEffectCopy: return DragOperation::Copy;
    case DragDropSupport::eDropEffectMove: return DragOperation::Move;
    case DragDropSupport::eDropEffectLink: return DragOperation::Link;
    default: return DragOperation::None;
    }
}

// Each allowed operation bit adds its effect; other bits, such as generic, are dropped.
std::int32_t effectsOfOperations(NSUInteger mask)
{
    std::int32_t effects = 0;
    if (mask & DragOperation::Copy)
        effects |= DragDropSupport::eDropEffectCopy;
    if (mask & DragOperation::Move)
        effects |= DragDropSupport::eDropEffectMove;
    if (mask & DragOperation::Link)
        effects |= DragDropSupport::eDropEffectLink;
    return effects;
}

// Only exact matches are mapped; a combined mask gives the unknown result.
DragDropSupport::DropResult resultOfOperation(NSUInteger operation)
{
    switch (operation) {
    case DragOperation::None: return DragDropSupport::eDropResultNone;
    case DragOperation::Copy: return DragDropSupport::eDropResultCopy;
    case DragOperation::Link: return DragDropSupport::eDropResultLink;
    case DragOperation::Generic: return DragDropSupport::eDropResultGeneric;
    case DragOperation::Move: return DragDropSupport::eDropResultMove;
    case DragOperation::Delete: return DragDropSupport::eDropResultDelete;
    default: return DragDropSupport::eDropResultUnknown;
    }
}

// What every destination callback puts in its record.
void fillDragEvent(id self, const DraggingInfo* info, ExchangeData& exchange, DragEventData& data)
{
    // The location arrives in window coordinates; since the view is flipped, the converted point
    // has a top-left origin.
    const NSPoint p = appkit::View::convertPointFromView(self, info->draggingLocation, nullptr);
    data.pos = {std::int32_t(p.x), std::int32_t(p.y)};
    data.modifiers = InputState::getSyncModifierKeys();
    data.exchange = &exchange;
}

// Serves both draggingEntered: and draggingUpdated:, so the answer is recomputed on every move.
NSUInteger dragRequest(id self, SEL, DraggingInfo* info)
{
    WindowImplBase* impl = View::impl(self);
    if (!impl || !info)
        return DragOperation::None;
    ExchangeData exchange({info->draggingPasteboard});
    DragDropRequestEventData data;
    fillDragEvent(self, info, exchange, data);
    data.allowedEffects = effectsOfOperations(info->draggingSourceOperationMask);
    WindowBase& window = impl->getWindow();
    // A refused request shows no operation; otherwise the effect the handler chose decides the
    // operation.
    if (!DragDropManager::handleDragRequestEvent(&window, &data, &window))
        return DragOperation::None;
    return operationForEffect(std::uint32_t(data.dropEffect));
}

void dragExited(id, SEL, DraggingInfo*)
{
    DragDropLeavedEventData data;
    DragDropManager::handleDragLeavedEvent(&data);
}

bool dragPerform(id self, SEL, DraggingInfo* info)
{
    if (!info)
        return false;
    ExchangeData exchange({info->draggingPasteboard});
    DragDropReceiveEventData data;
    fillDragEvent(self, info, exchange, data);
    // Succeeds only if the manager handled the drop and chose an effect that maps to an operation.
    return DragDropManager::handleDragReceiveEvent(&data) &&
           operationForEffect(std::uint32_t(data.dropEffect)) != DragOperation::None;
}

NSUInteger sourceOperationMask(id, SEL, void*, platform::foundation::NSInteger)
{
    // Returns the mask stored by beginDrag, the same for every context.
    return NSUInteger(dragViewData().operationMask);
}

bool ignoreModifierKeys(id, SEL, void*)
{
    // With at most one allowed operation, modifier keys could not switch between operations, so
    // they are ignored.
    return dragViewData().operationCount < 2;
}

void dragEnded(id, SEL, void*, NSPoint, NSUInteger operation)
{
    DragDropManager::handleDragFinishedEvent(resultOfOperation(operation));
    // The in-progress flag set by beginDrag is cleared after the result has been reported.
    DragDropManager::setDragInProgress(false);
}

// A 16 x 8 outline with open corners, for a drag without an image of its own.
void drawDefaultImage(Picture& picture)
{
    // A failed resize leaves the picture untouched, with no outline.
    if (!picture.setSize(16, 8))
        return;
    picture.setAlphaChannel(true);
    picture.clear(0);
    // The top and bottom rows skip x = 0 and x = 15, and the side columns skip y = 0 and y = 7,
    // leaving the four corner pixels clear.
    for (int x = 1; x < 15; ++x) {
        picture.setPixelUC(x, 0, 0xFFFFFFFFu);
        picture.setPixelUC(x, 7, 0xFFFFFFFFu);
    }
    for (int y = 1; y < 7; ++y) {
        picture.setPixelUC(0, y, 0xFFFFFFFFu);
        picture.setPixelUC(15, y, 0xFFFFFFFFu);
    }
}

} // namespace

bool View::beginDrag(DragViewData& record, const std::vector<appkit::PasteboardDraggingItem>& items,
                     std::uint32_t effects, const DragDropSupport::DragImage* image)
{
    // The mask and count are rebuilt for each drag; for example, allowing copy and link sets both
    // operation bits and a count of 2.
    record.operationMask = 0;
    record.operationCount = 0;
    for (const auto& [effect, operation] : {std::pair{DragDropSupport::eDropEffectCopy, DragOperation::Copy},
                                            std::pair{DragDropSupport::eDropEffectMove, DragOperation::Move},
                                            std::pair{DragDropSupport::eDropEffectLink, DragOperation::Link}}) {
        if (effects & effect) {
            record.operationMask |= operation;
            ++record.operationCount;
        }
    }
    // The fallback picture must outlive the loop below, which reads its size.
    Picture fallback;
    const Picture* picture = image ? &image->picture : nullptr;
    if (!picture) {
        drawDefaultImage(fallback);
        picture = &fallback;
    }
    // Example: with the recorded mouse at (50, 40), a hot spot of (4, 3) and a 16 x 8 image, each
    // item's frame starts at (46, 43) with size 16 x 8.
    const double hotX = image ? image->hotSpotX : 0;
    const double hotY = image ? image->hotSpotY : 0;
    std::vector<appkit::PasteboardDraggingItem> framed = items;
    for (auto& item : framed)
        item.setDraggingFrame({{record.x - hotX, record.y + hotY},
                               {double(picture->getWidth()), double(picture->getHeight())}});
    // Set before the session begins, so crossing events on the source view are already suppressed.
    DragDropManager::setDragInProgress(true);
    if (!appkit::DraggingSession::begin(record.view, framed, record.event, record.view))
        return false;
    appkit::DraggingSession::setDraggingFormation(1);
    return true;
}

void addDragMethods(GP::OBJC::ClassFactory& factory)
{
    // The stand-in hands destinations its dragging info and sources nothing for the session.
    addTypedMethod(factory, "draggingEntered:", &dragRequest);
    addTypedMethod(factory, "draggingUpdated:", &dragRequest);
    addTypedMethod(factory, "draggingExited:", &dragExited);
    addTypedMethod(factory, "performDragOperation:", &dragPerform);
    addTypedMethod(factory, "draggingSession:sourceOperationMaskForDraggingContext:", &sourceOperationMask);
    addTypedMethod(factory, "ignoreModifierKeysForDraggingSession:", &ignoreModifierKeys);
    addTypedMethod(factory, "draggingSession:endedAtPoint:operation:", &dragEnded);
}

} // namespace Qor::UIA::COCOA
