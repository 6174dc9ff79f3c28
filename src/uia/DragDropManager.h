#pragma once

#include "uia/DragDropSupport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Qor::UIA {

class ClipBoardFormat;
class DragDropData;
class EventTarget;
class WindowBase;
struct DragDropLeavedEventData;
struct DragDropReceiveEventData;
struct DragDropRequestEventData;
struct DragEventData;
struct EventData;

/// The broker between the views' dragging callbacks and the drag events 1300-1304 of the
/// windows' targets, and the start of drags out of a view. Main thread.
///
/// An in-process drag puts only a per-drag number behind the process token on its
/// pasteboard; its payload and source window stay here, so nothing read from a pasteboard is
/// ever taken for an address.
class DragDropManager {
public:
    /// Starts a drag of a clipboard format; the first with no result receiver.
    static void DoDragAsync(const ClipBoardFormat& format, std::uint32_t effects,
                            std::shared_ptr<DragDropSupport::DragImage> image, std::function<void()> finished);
    static void DoDragAsyncWithCallback(EventTarget* resultReceiver, const ClipBoardFormat& format,
                                        std::uint32_t effects, std::shared_ptr<DragDropSupport::DragImage> image,
                                        std::function<void()> finished);
    /// Starts an in-process drag of a payload from `source`.
    static void DoDragAsync(std::shared_ptr<DragDropData> data, std::uint32_t effects, WindowBase* source,
                            std::shared_ptr<DragDropSupport::DragImage> image, std::function<void()> finished);
    static void DoDragAsyncWithCallback(EventTarget* resultReceiver, std::shared_ptr<DragDropData> data,
                                        std::uint32_t effects, WindowBase* source,
                                        std::shared_ptr<DragDropSupport::DragImage> image,
                                        std::function<void()> finished);

    /// A drag entered or moved over `window`; true when `target` took it. An in-process drag
    /// from another window, or one that is not this process's running drag, is refused
    /// before anything is asked.
    static bool handleDragRequestEvent(WindowBase* window, DragDropRequestEventData* data, EventTarget* target);
    /// The drop on the current target; false without one or when it took no effect.
    static bool handleDragReceiveEvent(DragDropReceiveEventData* data);
    static bool handleDragLeavedEvent(DragDropLeavedEventData* data);
    /// A drag started here ended: 1304 to its result receiver.
    static bool handleDragFinishedEvent(DragDropSupport::DropResult result);
    /// Ending a drag (false) calls its finished callback once and releases its payload.
    static void setDragInProgress(bool inProgress);
    [[nodiscard]] static bool isDragInProgress() { return s_bIsDragInProgress; }

    /// The id of a named in-process format: the same for the same name; new names count up
    /// from the application signature + 1.
    static std::uint32_t registerFormat(const char* name);

    /// The payload of the running in-process drag when the event carries it, else null.
    static DragDropData* getInternalDragDropData(const DragEventData& event);
    /// Drops every reference to a target that is going away.
    static void forgetTarget(const EventTarget* target);

    [[nodiscard]] static EventTarget* getCurrentDragTarget() { return s_pCurrentDragTarget; }
    [[nodiscard]] static std::uint32_t getCurrentDropEffect() { return s_eCurrentDropEffect; }
    [[nodiscard]] static const std::set<EventTarget*>& getObserverReceivers() { return observers(); }
    /// For tests: forgets every drag and format.
    static void resetForTests();

private:
    static void startDrag(EventTarget* resultReceiver, const ClipBoardFormat& format, std::uint32_t effects,
                          const std::shared_ptr<DragDropSupport::DragImage>& image, std::function<void()> finished);
    static void notifyObservers(std::uint32_t id, EventData* data);
    /// Every receiver named since the drag entered, ordered by address. Never destroyed: a
    /// target may leave it during the process's exit.
    static std::set<EventTarget*>& observers();

    static EventTarget* s_pCurrentDragTarget;
    static EventTarget* s_pResultReceiver;
    static std::uint32_t s_eCurrentDropEffect;
    static bool s_bIsDragInProgress;
    static std::shared_ptr<DragDropData> s_internalData;
    static std::function<void()> s_finishedCallback;
    /// The source window and number of the running in-process drag (0: none).
    static WindowBase* s_pInternalSource;
    static std::uint64_t s_uInternalDrag;
    static std::uint64_t s_uDragCounter;
    static std::map<std::string, std::uint32_t> s_formats;
    static std::uint32_t s_Counter;
};

} // namespace Qor::UIA
