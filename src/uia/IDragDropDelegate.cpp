/*
 * Keeps one drag-and-drop delegate for the whole process and forwards the widget library's drag
 * queries to it. The slot starts with a delegate that answers nothing, and setDragDropDelegate
 * swaps it out. DNDDelegate and DragEventData look the delegate up on every call, so they always
 * reach whichever one is installed at that moment.
 */
#include "uia/IDragDropDelegate.h"

#include "uia/DragEventData.h"
#include "uia/ExchangeData.h"

namespace Qor::UIA {
namespace {

/// Answers nothing and starts no drag: what runs until the application installs its own.
class NullDragDropDelegate final : public IDragDropDelegate {
public:
    bool getFormat(const DragEventData&, ClipBoardFormat&) override { return false; }
    bool containsFormat(const DragEventData&, const ClipBoardFormatHandle&) override { return false; }
    DragDropData* getFormat(const DragEventData&, const DragDropFormat&) override { return nullptr; }
    bool containsFormat(const DragEventData&, const DragDropFormat&) override { return false; }
    std::optional<std::vector<std::string>> getExternalFileList(const DragEventData&) override { return {}; }
    std::optional<std::string> getExternalText(const DragEventData&) override { return {}; }
    DragDropData* getInternalDragDropData(const DragEventData&) override { return nullptr; }
    bool isExternalText(const DragEventData&) override { return false; }
    bool isExternalFileList(const DragEventData&) override { return false; }
    std::uint32_t registerDNDFormat(const char*) override { return 0; }
    void DoAsyncDragText(const std::string&, DragDropSupport::DropEffect, std::shared_ptr<DragDropSupport::DragImage>,
                         std::function<void()>) override
    {
    }
    void DoAsyncDrag(std::shared_ptr<DragDropData>, DragDropSupport::DropEffect, WindowBase*,
                     std::shared_ptr<DragDropSupport::DragImage>, std::function<void()>) override
    {
    }
    void DoAsyncDragWithCallback(EventTarget*, std::shared_ptr<DragDropData>, DragDropSupport::DropEffect,
                                 WindowBase*, std::shared_ptr<DragDropSupport::DragImage>,
                                 std::function<void()>) override
    {
    }
    void* getOSHandle(const DragEventData&) override { return nullptr; }
};

// A function-local static is built on first use, so the slot is already filled when the first
// query arrives, whatever the order of static initialisation.
std::unique_ptr<IDragDropDelegate>& installed()
{
    static std::unique_ptr<IDragDropDelegate> s_delegate = std::make_unique<NullDragDropDelegate>();
    return s_delegate;
}

} // namespace

void setDragDropDelegate(std::unique_ptr<IDragDropDelegate> delegate)
{
    // Null is replaced by the answer-nothing delegate, so dragDropDelegate never dereferences
    // null. The assignment destroys the previous delegate, so a reference taken from
    // dragDropDelegate before this call no longer refers to a live object.
    installed() = delegate ? std::move(delegate) : std::make_unique<NullDragDropDelegate>();
}

IDragDropDelegate& dragDropDelegate()
{
    return *installed();
}

DragDropData* DNDDelegate::getInternalDragDropData(const DragEventData& event)
{
    return dragDropDelegate().getInternalDragDropData(event);
}

// The event hands itself to the delegate, which decides from the event which format it carries.
bool DragEventData::getFormat(ClipBoardFormat& format) const
{
    return dragDropDelegate().getFormat(*this, format);
}

bool DragEventData::containsFormat(const ClipBoardFormatHandle& handle) const
{
    return dragDropDelegate().containsFormat(*this, handle);
}

} // namespace Qor::UIA
