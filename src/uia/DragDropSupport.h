#pragma once

#include "uia/resources/Picture.h"

#include <cstdint>

namespace Qor::UIA::DragDropSupport {

/// What a drop may do, as bits.
enum DropEffect : std::uint32_t {
    eDropEffectNone = 0,
    eDropEffectCopy = 1,
    eDropEffectMove = 2,
    eDropEffectLink = 4,
    /// In the answer to a request: accept through the first receiver.
    eDropEffectFirstReceiver = 0x80000000u,
};

/// How a drag started here ended.
enum DropResult : std::int32_t {
    eDropResultUnknown = 0,
    eDropResultCopy = 1,
    eDropResultMove = 2,
    eDropResultLink = 4,
    eDropResultGeneric = 8,
    eDropResultNone = 64,
    eDropResultDelete = 128,
};

/// The picture shown under the pointer while dragging, with its hot spot.
struct DragImage {
    Picture picture;
    std::int32_t hotSpotX = 0;
    std::int32_t hotSpotY = 0;
};

} // namespace Qor::UIA::DragDropSupport
