/*
 * Answers drag-and-drop questions for windows and starts drags. External formats are read from the
 * event's exchange data, and a missing exchange makes every such query false, empty or null.
 * Internal data comes from the drag-and-drop manager and is matched by format id. The text and
 * file-list helpers build a temporary format object, fill it through getFormat and hand back its
 * contents. Text drags wrap the string in a text format first, while the other drag starts pass
 * their arguments straight to the manager.
 */
#include "uia/WindowingDragDropDelegate.h"

#include "gp/StringUtil.h"
#include "uia/DragDropData.h"
#include "uia/DragDropManager.h"
#include "uia/DragEventData.h"
#include "uia/ExchangeData.h"
#include "uia/FileListClipBoardFormat.h"
#include "uia/TextClipBoardFormat.h"

namespace Qor::UIA {

// Factory for the delegate interface; the caller owns the result.
std::unique_ptr<IDragDropDelegate> makeWindowingDragDropDelegate()
{
    return std::make_unique<WindowingDragDropDelegate>();
}

bool WindowingDragDropDelegate::getFormat(const DragEventData& event, ClipBoardFormat& format)
{
    return event.exchange && event.exchange->getFormat(format);
}

bool WindowingDragDropDelegate::containsFormat(const DragEventData& event, const ClipBoardFormatHandle& handle)
{
    return event.exchange && event.exchange->containsFormat(handle);
}

DragDropData* WindowingDragDropDelegate::getFormat(const DragEventData& event, const DragDropFormat& format)
{
    DragDropData* data = getInternalDragDropData(event);
    // Only one internal data object is looked at: it is returned when its id equals the requested
    // id, and otherwise the answer is null.
    return data && data->getFormatId() == format.id ? data : nullptr;
}

bool WindowingDragDropDelegate::containsFormat(const DragEventData& event, const DragDropFormat& format)
{
    return getFormat(event, format) != nullptr;
}

std::optional<std::vector<std::string>> WindowingDragDropDelegate::getExternalFileList(const DragEventData& event)
{
    FileListClipBoardFormat files;
    // std::nullopt tells a missing file list apart from an empty one.
    if (!getFormat(event, files))
        return std::nullopt;
    return files.items;
}

std::optional<std::string> WindowingDragDropDelegate::getExternalText(const DragEventData& event)
{
    TextClipBoardFormat text;
    if (!getFormat(event, text))
        return std::nullopt;
    return GP::StringUtil::fromUTF_filter(text.getValue());
}

DragDropData* WindowingDragDropDelegate::getInternalDragDropData(const DragEventData& event)
{
    return DragDropManager::getInternalDragDropData(event);
}

// A default-constructed format is made only to obtain its handle.
bool WindowingDragDropDelegate::isExternalText(const DragEventData& event)
{
    return containsFormat(event, TextClipBoardFormat().handle());
}

bool WindowingDragDropDelegate::isExternalFileList(const DragEventData& event)
{
    return containsFormat(event, FileListClipBoardFormat().handle());
}

std::uint32_t WindowingDragDropDelegate::registerDNDFormat(const char* name)
{
    return DragDropManager::registerFormat(name);
}

void WindowingDragDropDelegate::DoAsyncDragText(const std::string& text, DragDropSupport::DropEffect effects,
                                                std::shared_ptr<DragDropSupport::DragImage> image,
                                                std::function<void()> finished)
{
    TextClipBoardFormat format;
    // setValue converts the UTF-8 string to the UTF-16 units that the text format writes as raw
    // data.
    format.setValue(text);
    DragDropManager::DoDragAsync(format, effects, std::move(image), std::move(finished));
}

void WindowingDragDropDelegate::DoAsyncDrag(std::shared_ptr<DragDropData> data, DragDropSupport::DropEffect effects,
                                            WindowBase* source, std::shared_ptr<DragDropSupport::DragImage> image,
                                            std::function<void()> finished)
{
    DragDropManager::DoDragAsync(std::move(data), effects, source, std::move(image), std::move(finished));
}

void WindowingDragDropDelegate::DoAsyncDragWithCallback(EventTarget* resultReceiver, std::shared_ptr<DragDropData> data,
                                                        DragDropSupport::DropEffect effects, WindowBase* source,
                                                        std::shared_ptr<DragDropSupport::DragImage> image,
                                                        std::function<void()> finished)
{
    DragDropManager::DoDragAsyncWithCallback(resultReceiver, std::move(data), effects, source, std::move(image),
                                             std::move(finished));
}

void* WindowingDragDropDelegate::getOSHandle(const DragEventData& event)
{
    // get() hands out the raw handle; the exchange keeps its pasteboard.
    return event.exchange ? event.exchange->pasteboard().get() : nullptr;
}

} // namespace Qor::UIA
