/*
 * Brokers drag and drop between the views' dragging callbacks and event targets. A request picks
 * the current target and drop effect, a receive delivers the drop to that target, and the leave
 * and finish events close the drag; each of these also tells every observer receiver named since
 * the drag entered. Drags started here go through startDrag. An in-process drag keeps its payload,
 * source window and per-drag number in static state, which setDragInProgress(false) releases.
 * Before any target is destroyed, forgetTarget must be called so that no pointer held here
 * outlives it.
 */
#include "uia/DragDropManager.h"

#include "gp/Application.h"
#include "uia/CocoaView.h"
#include "uia/CocoaWindowImpl.h"
#include "uia/DragDropData.h"
#include "uia/DragEventData.h"
#include "uia/EventIds.h"
#include "uia/EventTarget.h"
#include "uia/ExchangeData.h"
#include "uia/InternalClipBoardFormat.h"

#include <utility>
#include <vector>

namespace Qor::UIA {

// The state of at most one drag at a time; resetForTests puts all of it back except
// s_uDragCounter.
EventTarget* DragDropManager::s_pCurrentDragTarget = nullptr;
EventTarget* DragDropManager::s_pResultReceiver = nullptr;
std::uint32_t DragDropManager::s_eCurrentDropEffect = 0;
bool DragDropManager::s_bIsDragInProgress = false;
std::shared_ptr<DragDropData> DragDropManager::s_internalData;
std::function<void()> DragDropManager::s_finishedCallback;
WindowBase* DragDropManager::s_pInternalSource = nullptr;
// s_uInternalDrag is zero whenever no in-process drag runs. s_uDragCounter only grows, so each
// in-process drag gets a new number (1, 2, 3...) and the token of an old pasteboard never matches
// a later drag.
std::uint64_t DragDropManager::s_uInternalDrag = 0;
std::uint64_t DragDropManager::s_uDragCounter = 0;
std::map<std::string, std::uint32_t> DragDropManager::s_formats;
std::uint32_t DragDropManager::s_Counter = 0;

namespace {

// The target being sent the drop; forgetTarget clears it when the target goes away meanwhile.
EventTarget* g_pDropTarget = nullptr;

// The OS window a window lives in: its own, else the one its view was put into.
void* nativeWindowOf(const WindowBase* window)
{
    // A window whose implementation is not the Cocoa one yields null here.
    const auto* impl = window ? dynamic_cast<const COCOA::WindowImplBase*>(window->getImpl()) : nullptr;
    if (!impl)
        return nullptr;
    // The window's own NSWindow is preferred; a view placed in another window reports that parent
    // window instead.
    return impl->getNSWindow() ? impl->getNSWindow() : impl->getViewWindowParentRef();
}

// The number of this process's drag the event carries; nullopt when it carries none (or
// data of another process, which the token refuses).
std::optional<std::uint64_t> internalDragOf(const DragEventData& event)
{
    if (!event.exchange)
        return std::nullopt;
    // A pasteboard without the token gives nullopt; otherwise the stored per-drag number is
    // returned, and it is only ever compared, never used as an address.
    InternalClipBoardFormat format;
    if (!event.exchange->getFormat(format))
        return std::nullopt;
    return format.getValue().payload;
}

} // namespace

std::set<EventTarget*>& DragDropManager::observers()
{
    // Allocated once and never freed, so a forgetTarget called from a destructor during static
    // teardown still finds a live set.
    static auto* s_observers = new std::set<EventTarget*>(); // NOLINT: lives to the end, see the header
    return *s_observers;
}

void DragDropManager::notifyObservers(std::uint32_t id, EventData* data)
{
    // A receiver may go away while others are told.
    const std::vector<EventTarget*> told(observers().begin(), observers().end());
    // Each observer is checked against the live set before it is told, so one that forgetTarget
    // removed during an earlier observer's handler is skipped rather than called.
    for (EventTarget* observer : told)
        if (observers().count(observer))
            observer->sendObserverEvent(id, data);
}

bool DragDropManager::handleDragRequestEvent(WindowBase* window, DragDropRequestEventData* data, EventTarget* target)
{
    // The previous target is taken out first, so a refused or declined request leaves no current
    // target. That target is told it was left only if the answer chose someone else.
    EventTarget* previous = std::exchange(s_pCurrentDragTarget, nullptr);
    s_eCurrentDropEffect = 0;
    bool accepted = false;
    bool refused = false;
    // Only a pasteboard carrying this process's token is checked; a drag with no exchange, or
    // without the token, goes straight to the target.
    if (const auto drag = internalDragOf(*data)) {
        // Only the running drag counts, and it never crosses windows.
        refused = !s_bIsDragInProgress || *drag != s_uInternalDrag || s_uInternalDrag == 0 ||
                  (s_pInternalSource && nativeWindowOf(s_pInternalSource) != nativeWindowOf(window));
    }
    if (!refused) {
        // Observers hear the request even when the target declines it, but not when it was
        // refused.
        accepted = target && target->sendEvent(kEventDragDropRequest, data);
        notifyObservers(kEventDragDropRequest, data);
        if (accepted) {
            if (data->target) {
                s_pCurrentDragTarget = data->target;
                // The top bit (eDropEffectFirstReceiver) is masked off, so an answer of 0x80000001
                // with a named target stores 1, a copy.
                s_eCurrentDropEffect = std::uint32_t(data->dropEffect) & 0x7FFFFFFFu;
            } else if (std::uint32_t(data->dropEffect) == DragDropSupport::eDropEffectFirstReceiver &&
                       !data->receivers.empty()) {
                // Here the first receiver becomes the target but the stored effect stays 0, so a
                // later drop sends it only the leave event.
                s_pCurrentDragTarget = data->receivers.front();
            }
        }
    }
    // This also runs when the request was refused, so the former target still gets its leave
    // event.
    if (previous && previous != s_pCurrentDragTarget) {
        DragDropLeavedEventData leaved;
        previous->sendEvent(kEventDragDropLeaved, &leaved);
    }
    // Receivers named in the data join the observers even when the request was refused; duplicates
    // collapse in the set.
    for (EventTarget* receiver : data->receivers)
        if (receiver)
            observers().insert(receiver);
    return accepted;
}

bool DragDropManager::handleDragReceiveEvent(DragDropReceiveEventData* data)
{
    // The drop consumes the current target, so a second receive without a new request does nothing
    // and answers false.
    EventTarget* target = std::exchange(s_pCurrentDragTarget, nullptr);
    bool answer = false;
    if (target) {
        // Recorded so that forgetTarget can null it if the drop's handler destroys the target.
        g_pDropTarget = target;
        data->dropEffect = std::int32_t(s_eCurrentDropEffect);
        // With effect 0 the drop is not delivered and the answer stays false, but the leave below
        // is still sent.
        if (s_eCurrentDropEffect != 0) {
            answer = target->sendEvent(kEventDragDropReceive, data);
            notifyObservers(kEventDragDropReceive, data);
        }
        DragDropLeavedEventData leaved;
        // The drop's handler may have ended the target.
        if (g_pDropTarget)
            g_pDropTarget->sendEvent(kEventDragDropLeaved, &leaved);
        g_pDropTarget = nullptr;
        // Observers hear the leave after the target does.
        notifyObservers(kEventDragDropLeaved, &leaved);
    }
    s_eCurrentDropEffect = 0;
    // The observer set is emptied after every receive, leave and finish, so each new drag starts
    // with no observers.
    observers().clear();
    return answer;
}

bool DragDropManager::handleDragLeavedEvent(DragDropLeavedEventData* data)
{
    EventTarget* target = std::exchange(s_pCurrentDragTarget, nullptr);
    s_eCurrentDropEffect = 0;
    const bool answer = target && target->sendEvent(kEventDragDropLeaved, data);
    notifyObservers(kEventDragDropLeaved, data);
    observers().clear();
    return answer;
}

bool DragDropManager::handleDragFinishedEvent(DragDropSupport::DropResult result)
{
    bool answer = false;
    // Only drags started with a result receiver report their end. The receiver is cleared
    // afterwards in either case.
    if (EventTarget* receiver = s_pResultReceiver) {
        DragDropFinishedEventData finished;
        finished.result = result;
        answer = receiver->sendEvent(kEventDragDropFinished, &finished);
        notifyObservers(kEventDragDropFinished, &finished);
    }
    s_pResultReceiver = nullptr;
    observers().clear();
    return answer;
}

void DragDropManager::setDragInProgress(bool inProgress)
{
    s_bIsDragInProgress = inProgress;
    if (inProgress)
        return;
    // The callback is moved out before it runs, so it runs at most once even if it ends the drag
    // again. It runs while the payload and source are still held.
    if (std::function<void()> finished = std::exchange(s_finishedCallback, {}))
        finished();
    s_internalData.reset();
    s_pInternalSource = nullptr;
    s_uInternalDrag = 0;
}

std::uint32_t DragDropManager::registerFormat(const char* name)
{
    // A null name is keyed as the empty string, so null and "" share one id.
    const std::string key = name ? name : "";
    if (const auto it = s_formats.find(key); it != s_formats.end())
        return it->second;
    // The first registration seeds the counter with the application signature's code. If that code
    // were 100, the first name gets 101 and the second 102, and asking for a name again returns
    // its stored id.
    if (s_formats.empty())
        s_Counter = GP::Application::s_appSignature.code;
    s_formats.emplace(key, ++s_Counter);
    return s_Counter;
}

DragDropData* DragDropManager::getInternalDragDropData(const DragEventData& event)
{
    const auto drag = internalDragOf(event);
    // The payload is handed out only while the same numbered drag is still in progress. After
    // setDragInProgress(false) the number is 0, so this returns null.
    return drag && s_bIsDragInProgress && *drag == s_uInternalDrag && s_uInternalDrag != 0 ? s_internalData.get()
                                                                                           : nullptr;
}

void DragDropManager::forgetTarget(const EventTarget* target)
{
    if (!target)
        return;
    if (s_pCurrentDragTarget == target)
        s_pCurrentDragTarget = nullptr;
    if (s_pResultReceiver == target)
        s_pResultReceiver = nullptr;
    if (g_pDropTarget == target)
        g_pDropTarget = nullptr;
    // The set holds non-const pointers, so the key is cast to find it.
    observers().erase(const_cast<EventTarget*>(target));
}

void DragDropManager::DoDragAsync(const ClipBoardFormat& format, std::uint32_t effects,
                                  std::shared_ptr<DragDropSupport::DragImage> image, std::function<void()> finished)
{
    DoDragAsyncWithCallback(nullptr, format, effects, std::move(image), std::move(finished));
}

void DragDropManager::DoDragAsyncWithCallback(EventTarget* resultReceiver, const ClipBoardFormat& format,
                                              std::uint32_t effects, std::shared_ptr<DragDropSupport::DragImage> image,
                                              std::function<void()> finished)
{
    startDrag(resultReceiver, format, effects, image, std::move(finished));
}

void DragDropManager::DoDragAsync(std::shared_ptr<DragDropData> data, std::uint32_t effects, WindowBase* source,
                                  std::shared_ptr<DragDropSupport::DragImage> image, std::function<void()> finished)
{
    DoDragAsyncWithCallback(nullptr, std::move(data), effects, source, std::move(image), std::move(finished));
}

void DragDropManager::DoDragAsyncWithCallback(EventTarget* resultReceiver, std::shared_ptr<DragDropData> data,
                                              std::uint32_t effects, WindowBase* source,
                                              std::shared_ptr<DragDropSupport::DragImage> image,
                                              std::function<void()> finished)
{
    // A new in-process drag replaces any earlier payload and source and takes the next number,
    // which is all that the pasteboard token carries.
    s_internalData = std::move(data);
    s_pInternalSource = source;
    s_uInternalDrag = ++s_uDragCounter;
    InternalClipBoardFormat format;
    format.setValue({s_uInternalDrag, 0});
    startDrag(resultReceiver, format, effects, image, std::move(finished));
}

void DragDropManager::startDrag(EventTarget* resultReceiver, const ClipBoardFormat& format, std::uint32_t effects,
                                const std::shared_ptr<DragDropSupport::DragImage>& image,
                                std::function<void()> finished)
{
    // The receiver and callback are stored before the drag begins, because its end is reported
    // through handleDragFinishedEvent and setDragInProgress, which read them.
    s_pResultReceiver = resultReceiver;
    s_finishedCallback = std::move(finished);
    const ExchangeData exchange(format, false);
    COCOA::View::DragViewData* record = nullptr;
    const auto* items = exchange.draggingItems();
    // The drag starts only if the exchange yields at least one dragging item, a drag record with a
    // view exists, and the view begins the drag; evaluation stops at the first check that fails.
    const bool started = items && !items->empty() && COCOA::View::getDragViewData(record) && record &&
                         record->view && COCOA::View::beginDrag(*record, *items, effects, image.get());
    if (!started) {
        // Nothing to drag: the drag ends at once, its callback called and its payload let go.
        handleDragFinishedEvent(DragDropSupport::eDropResultUnknown);
        setDragInProgress(false);
    }
}

void DragDropManager::resetForTests()
{
    s_pCurrentDragTarget = nullptr;
    s_pResultReceiver = nullptr;
    observers().clear();
    s_eCurrentDropEffect = 0;
    s_bIsDragInProgress = false;
    s_internalData.reset();
    s_finishedCallback = {};
    s_pInternalSource = nullptr;
    s_uInternalDrag = 0;
    s_formats.clear();
    s_Counter = 0;
    g_pDropTarget = nullptr;
}

} // namespace Qor::UIA
