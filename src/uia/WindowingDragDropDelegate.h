/*
 * Declares the window-level drag-and-drop delegate, a final implementation of the delegate
 * interface with no state of its own. Queries take the drag event and read either its exchange
 * data or the manager's internal data. The drag starters take the effects, a drag image and a
 * completion function, and one of them also takes a receiver for the result.
 */
#pragma once

#include "uia/IDragDropDelegate.h"

namespace Qor::UIA {

/// The delegate over the windows' drags: formats come from the drag's exchange data, drags
/// start through the drag-and-drop manager.
class WindowingDragDropDelegate final : public IDragDropDelegate {
public:
    bool getFormat(const DragEventData& event, ClipBoardFormat& format) override;
    bool containsFormat(const DragEventData& event, const ClipBoardFormatHandle& handle) override;
    // Overloads by argument: a ClipBoardFormat is filled from external data and the answer is
    // success, while a DragDropFormat gets the internal data object or null.
    DragDropData* getFormat(const DragEventData& event, const DragDropFormat& format) override;
    bool containsFormat(const DragEventData& event, const DragDropFormat& format) override;
    std::optional<std::vector<std::string>> getExternalFileList(const DragEventData& event) override;
    /// The standard text as UTF-8, invalid sequences dropped.
    std::optional<std::string> getExternalText(const DragEventData& event) override;
    DragDropData* getInternalDragDropData(const DragEventData& event) override;
    bool isExternalText(const DragEventData& event) override;
    bool isExternalFileList(const DragEventData& event) override;
    // Hands the name to the drag-and-drop manager and answers its id.
    std::uint32_t registerDNDFormat(const char* name) override;
    void DoAsyncDragText(const std::string& text, DragDropSupport::DropEffect effects,
                         std::shared_ptr<DragDropSupport::DragImage> image, std::function<void()> finished) override;
    void DoAsyncDrag(std::shared_ptr<DragDropData> data, DragDropSupport::DropEffect effects, WindowBase* source,
                     std::shared_ptr<DragDropSupport::DragImage> image, std::function<void()> finished) override;
    void DoAsyncDragWithCallback(EventTarget* resultReceiver, std::shared_ptr<DragDropData> data,
                                 DragDropSupport::DropEffect effects, WindowBase* source,
                                 std::shared_ptr<DragDropSupport::DragImage> image,
                                 std::function<void()> finished) override;
    /// The drag's pasteboard (a platform::appkit::Pasteboard), or null.
    void* getOSHandle(const DragEventData& event) override;
};

} // namespace Qor::UIA
