#pragma once

#include "gp/Point.h"
#include "uia/EventData.h"

#include <cstdint>
#include <vector>

namespace Qor::UIA {

class ClipBoardFormat;
class ClipBoardFormatHandle;
class EventTarget;
class ExchangeData;

/// What a drag over a window carries (1300, 1301).
struct DragEventData : EventData {
    GP::Point pos;
    std::uint32_t modifiers = 0;
    ExchangeData* exchange = nullptr; ///< not owned; null when the drag has none
    std::int32_t dropEffect = 0;
    std::int32_t allowedEffects = 0; ///< DragDropSupport::DropEffect bits

    /// Read through the installed drag-and-drop delegate.
    bool getFormat(ClipBoardFormat& format) const;
    [[nodiscard]] bool containsFormat(const ClipBoardFormatHandle& handle) const;
};

/// 1300: a target that accepts names itself (or answers dropEffect 0x80000000 to let the
/// first receiver take it) and sets the effect.
struct DragDropRequestEventData : DragEventData {
    std::vector<EventTarget*> receivers; ///< told of the rest of the drag as observers
    EventTarget* target = nullptr;
};

/// 1301: the drop.
struct DragDropReceiveEventData : DragEventData {};

/// 1303: the drag left, or ended over, the target.
struct DragDropLeavedEventData : EventData {};

/// 1304: a drag started here ended.
struct DragDropFinishedEventData : EventData {
    std::int32_t result = 0; ///< DragDropSupport::DropResult
};

} // namespace Qor::UIA
