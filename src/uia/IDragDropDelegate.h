#pragma once

#include "uia/DragDropSupport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Qor::UIA {

class ClipBoardFormat;
class ClipBoardFormatHandle;
class DragDropData;
class EventTarget;
class WindowBase;
struct DragDropFormat;
struct DragEventData;

/// How the widget library reads a drag's formats and starts drags, without touching the
/// pasteboard itself. One is installed for the process (setDragDropDelegate).
class IDragDropDelegate {
public:
    virtual ~IDragDropDelegate() = default;

    virtual bool getFormat(const DragEventData& event, ClipBoardFormat& format) = 0;
    virtual bool containsFormat(const DragEventData& event, const ClipBoardFormatHandle& handle) = 0;
    /// The drag's in-process payload when it has that format, else null.
    virtual DragDropData* getFormat(const DragEventData& event, const DragDropFormat& format) = 0;
    virtual bool containsFormat(const DragEventData& event, const DragDropFormat& format) = 0;
    virtual std::optional<std::vector<std::string>> getExternalFileList(const DragEventData& event) = 0;
    virtual std::optional<std::string> getExternalText(const DragEventData& event) = 0;
    /// The payload of this process's running drag when the event carries it, else null.
    virtual DragDropData* getInternalDragDropData(const DragEventData& event) = 0;
    virtual bool isExternalText(const DragEventData& event) = 0;
    virtual bool isExternalFileList(const DragEventData& event) = 0;
    virtual std::uint32_t registerDNDFormat(const char* name) = 0;
    virtual void DoAsyncDragText(const std::string& text, DragDropSupport::DropEffect effects,
                                 std::shared_ptr<DragDropSupport::DragImage> image, std::function<void()> finished) = 0;
    virtual void DoAsyncDrag(std::shared_ptr<DragDropData> data, DragDropSupport::DropEffect effects,
                             WindowBase* source, std::shared_ptr<DragDropSupport::DragImage> image,
                             std::function<void()> finished) = 0;
    virtual void DoAsyncDragWithCallback(EventTarget* resultReceiver, std::shared_ptr<DragDropData> data,
                                         DragDropSupport::DropEffect effects, WindowBase* source,
                                         std::shared_ptr<DragDropSupport::DragImage> image,
                                         std::function<void()> finished) = 0;
    /// The platform record of the drag's exchange data (its pasteboard), or null.
    virtual void* getOSHandle(const DragEventData& event) = 0;
};

/// Installs the delegate and destroys the previous one; null installs one that answers
/// nothing and starts no drag.
void setDragDropDelegate(std::unique_ptr<IDragDropDelegate> delegate);
/// The installed delegate (never null).
[[nodiscard]] IDragDropDelegate& dragDropDelegate();
/// The delegate over the windows' drags and the drag-and-drop manager.
[[nodiscard]] std::unique_ptr<IDragDropDelegate> makeWindowingDragDropDelegate();

/// The widget library's way to the delegate.
class DNDDelegate {
public:
    static DragDropData* getInternalDragDropData(const DragEventData& event);
};

} // namespace Qor::UIA
