#pragma once

#include "gp/Point.h"
#include "gp/Rect.h"
#include "uia/EventTarget.h"
#include "uia/WindowState.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Qor::GP {
class Region;
}

namespace Qor::UIA {

class AppModule;
class Picture;
class TextInputBase;

namespace DETAIL {
class WindowImpl;
}

/// Style bits of a window's creation record.
namespace kWindowStyle {
inline constexpr std::uint32_t FixedSize = 0x1, Resizable = 0x2, NoTitleBar = 0x8, Closable = 0x10;
inline constexpr std::uint32_t NoCloseButton = 0x20, Borderless = 0x80, Floating = 0x100;
inline constexpr std::uint32_t NonActivatingPanel = 0x200, WorksWhenModal = 0x800, Transparent = 0x1000;
inline constexpr std::uint32_t TopLevel = 0x2000;
} // namespace kWindowStyle

/// A window of the UI layer: it receives the events of its OS window, which its platform
/// part owns. Without a platform part (before creation, after the OS window is gone) every
/// operation does nothing and answers its neutral value.
class WindowBase : public EventTarget {
public:
    struct CreateData {
        static constexpr std::uint8_t kSizeGiven = 0x1, kPositionGiven = 0x2, kTitleGiven = 0x10, kParentGiven = 0x40;

        std::uint8_t flags = 0;
        std::uint32_t style = 0;
        GP::Rect rect;
        std::vector<char> title = std::vector<char>(16, '\0'); ///< NUL-terminated UTF-8
        std::uint32_t reserved = 0;
        WindowBase* parent = nullptr;

        /// Copies the text with its NUL, growing (never shrinking) the title; sets the title flag.
        void setTitle(const char* text);
    };

    WindowBase();
    /// Deletes the platform part when it still has one.
    ~WindowBase() override;
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    virtual void setCursor(void* cursor);
    virtual void resetCursor();

    void destroy();
    void setAutoDelete(bool autoDelete);
    [[nodiscard]] bool isAutoDelete() const { return m_bAutoDelete; }
    /// The platform part tells the window that its OS window is gone: the window forgets
    /// it and hands its ownership back (the platform part then ends itself).
    [[nodiscard]] std::unique_ptr<DETAIL::WindowImpl> onImplDestroyed();

    [[nodiscard]] bool isVisible() const;
    void setWindowIcon(AppModule* module, int id);
    /// Showing a hidden window first sends 1000013 to it.
    void show(bool visible);
    void invalidate();
    void invalidateRegion(const GP::Region& region);
    [[nodiscard]] GP::Point getSize(bool client) const;
    [[nodiscard]] float getBackingScaleFactor() const;
    void textInputResetMarkedRange();
    void toScreen(GP::Point& p) const;
    void setKeyFocus();
    bool releaseKeyFocus();
    void startRelativeMouseMove();
    void stopRelativeMouseMove();
    bool updateOffscreenPicture(const Picture& picture);
    [[nodiscard]] bool useOffscreenPictureInsteadOfPaintEvent() const { return m_bUseOffscreenPicture; }
    [[nodiscard]] bool hasAlphaBlending() const { return m_bHasAlphaBlending; }
    void setAlphaBlending(bool on) { m_bHasAlphaBlending = on; }
    /// The NSWindow, else the view's window, else null.
    [[nodiscard]] void* getOSHandle() const;
    /// The view of a Cocoa platform part, else null.
    [[nodiscard]] void* getNSView() const;

    [[nodiscard]] TextInputBase* getTextInputClient() const { return m_pTextInput; }
    void setTextInputClient(TextInputBase* client) { m_pTextInput = client; }
    [[nodiscard]] DETAIL::WindowImpl* getImpl() const { return m_pImpl.get(); }

    /// The state with its size replaced by 0 x 0 when it is negative or larger than the
    /// displays' bounding rectangle.
    static WindowState fixupWindowState(const WindowState& state);

protected:
    /// Takes ownership of a new platform part.
    void setImpl(std::unique_ptr<DETAIL::WindowImpl> impl);

private:
    std::unique_ptr<DETAIL::WindowImpl> m_pImpl;
    bool m_bAutoDelete = false;
    bool m_bUseOffscreenPicture = false;
    bool m_bHasAlphaBlending = false;
    TextInputBase* m_pTextInput = nullptr;
};

} // namespace Qor::UIA
