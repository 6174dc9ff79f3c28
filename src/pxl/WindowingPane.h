#pragma once

#include "pxl/Pane.h"

namespace Qor::PXL {

/// A pane that lives in a window of the UI layer: cursor, key focus, clipboard, text input,
/// the file dialog and screen coordinates go to that window. Every forward does nothing while
/// `getWindow` answers null.
class WindowingPane : public Pane {
public:
    void setCursor(eStdCursor cursor) override;
    void setCursorPos(const GP::Point& pos) override;
    void setCursor(void* cursor) override;
    void resetCursor() override;
    [[nodiscard]] GP::Point translateToScreen(GP::Point p) const override;
    void startRelativeMouseMove() override;
    void stopRelativeMouseMove() override;
    [[nodiscard]] std::string getTextFromClipboard() override;
    void copyToClipboard(const std::string& utf8) override;
    void textInputStart(UIA::TextInputBase* client) override;
    void textInputEnd() override;
    void textInputResetMarkedRange() override;
    void openFileDialog(bool save, const std::string& caption, const boost::filesystem::path& initial,
                        FileDialogDone done) override;
    /// Drag requests, the window's loss of key status and its deactivation; the rest as a pane.
    bool onEvent(std::uint32_t id, UIA::EventData* data) override;
    void setModalKeyInput(bool on) override;
    void setKeyFocus() override;
    void killFocus() override;

protected:
    /// Only 1300 does anything.
    bool onDragDrop(std::uint32_t id, UIA::EventData* data);

private:
    [[nodiscard]] UIA::WindowBase* window() const { return const_cast<WindowingPane*>(this)->getWindow(); }
};

} // namespace Qor::PXL
