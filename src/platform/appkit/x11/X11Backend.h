#pragma once

#include "platform/appkit/DisplayBackend.h"
#include "platform/appkit/x11/X11EventPort.h"
#include "platform/appkit/x11/X11WindowRecord.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace platform::appkit::x11 {

class MenuStrip;
class X11EventHandler;
class X11EventSink;
class X11ImageWriter;
class X11KeyLayout;
class X11KeyNames;

/// The display backend on an X server: one X window per window content area, placed where
/// the window system's geometry puts it (the only place its bottom-left coordinates become
/// X's top-left ones), the backing store sent as it is, X input turned into the dispatcher's
/// raw input, the application's main menu as a strip at the top of its main window. There
/// may be no window manager: the backend gives the keyboard focus itself. The connection is
/// a source of the main run loop in the common modes, so modal runs keep it serviced.
/// When the connection is lost (the server ended) the backend makes no more X requests and
/// tells the application once; its windows go on without pixels.
class X11Backend final : public DisplayBackend, private X11EventPort {
public:
    /// Connects to the display (null: $DISPLAY) and adds the connection to the main run loop;
    /// null when there is no connection. Describes the X screen as the only display.
    static std::unique_ptr<X11Backend> connect(const char* displayName = nullptr);
    /// Registers "x11" with chooseDisplayBackend; choosing it also installs the X11 alerts.
    static void registerBackend();
    /// The installed backend when it is an X11 one, else null.
    static X11Backend* installed();

    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    // --- DisplayBackend
    [[nodiscard]] const char* name() const override { return "x11"; }
    void windowCreated(objc::id window, foundation::NSInteger number) override;
    void windowDestroyed(foundation::NSInteger number) override;
    void windowOrdered(foundation::NSInteger number, bool visible) override;
    void windowGeometryChanged(foundation::NSInteger number, foundation::NSRect contentRect) override;
    void windowTitleChanged(foundation::NSInteger number, const std::string& title) override;
    void windowMadeKey(foundation::NSInteger number) override;
    void present(foundation::NSInteger number, const cg::BackingStore& store, foundation::NSRect dirty) override;
    void setCursor(const CursorShape& cursor) override;
    void setCursorHidden(bool hidden) override;
    void warpPointer(cg::CGPoint point) override;
    /// The window manager iconifies on request (ICCCM WM_CHANGE_STATE, XIconifyWindow).
    [[nodiscard]] bool canHideApplication() const override { return true; }
    void hideApplication() override;

    // --- For the backend's own windows and for tests
    [[nodiscard]] _XDisplay* display() const { return m_display; }
    /// The X window of a window (its menu strip included); 0 when it has none.
    [[nodiscard]] unsigned long xWindow(foundation::NSInteger number) const;
    /// The height in pixels of the menu strip above the window's content (0 without one).
    [[nodiscard]] int stripHeight(foundation::NSInteger number) const;
    [[nodiscard]] const X11KeyNames& keyNames() const { return *m_pKeyNames; }
    [[nodiscard]] const X11KeyLayout& keyLayout() const { return *m_pKeyLayout; }
    /// Makes the server's keymap the one of key events and of the key tables (until this
    /// backend goes); choosing the backend does it.
    void installServerKeymap();
    [[nodiscard]] X11ImageWriter& imageWriter() { return *m_pWriter; }
    [[nodiscard]] MenuStrip& menuStrip() { return *m_pStrip; }
    /// The application's name, shown as the title of the application menu.
    void setApplicationName(std::string name);
    /// Handles every event the connection has, after sending what it buffered.
    void processEvents();
    /// Puts the strip on the main window (or moves it) when that changed, and redraws it.
    void updateMenuStrip(bool repaint = true);

    void addSink(X11EventSink* sink);
    void removeSink(X11EventSink* sink);
    /// While set, only this sink's windows get input (a modal alert); null ends it.
    void setModalSink(X11EventSink* sink) { m_pModal = sink; }
    /// Gives the keyboard focus to an X window now (there may be no window manager to do it).
    void focusXWindow(unsigned long window);
    /// Gives it back to the key window's X window.
    void refocusKeyWindow();
    /// The connection to the X server is gone for good.
    [[nodiscard]] bool isConnectionLost() const { return m_bLost; }

private:
    using tWindow = X11WindowRecord;

    /// Where an X window goes, in root pixels, its menu strip included.
    struct tGeometry {
        int x = 0, y = 0, width = 1, height = 1;
    };

    X11Backend(_XDisplay* display);
    [[nodiscard]] tGeometry geometryOf(const tWindow& w) const;
    /// Sets the window's hints and, when it changed, its X geometry.
    void place(foundation::NSInteger number, tWindow& w);
    void presentAll(foundation::NSInteger number, tWindow& w);
    /// Called by Xlib when the connection broke; it must not end the process.
    static void onIOErrorExit(_XDisplay* display, void* self);
    /// Once the connection is lost: no more X, the sources removed, the application told.
    void giveUpConnection();

    // --- X11EventPort
    X11WindowRecord* findWindow(unsigned long xid, foundation::NSInteger& number) override;
    X11EventSink* sinkFor(unsigned long xid) override;
    [[nodiscard]] bool isModal() const override { return m_pModal != nullptr; }
    [[nodiscard]] bool isResizable(foundation::NSInteger number) const override;
    [[nodiscard]] double scale() const override;
    [[nodiscard]] double flipHeight() const override;
    [[nodiscard]] int screenWidth() const override;
    [[nodiscard]] int screenHeight() const override;
    [[nodiscard]] std::string_view keyName(unsigned keycode) const override;
    void keyboardMappingChanged(const _XEvent& event) override;
    bool keyLayoutEvent(const _XEvent& event) override;
    [[nodiscard]] unsigned long wmProtocolsAtom() const override { return m_wmProtocols; }
    [[nodiscard]] unsigned long wmDeleteAtom() const override { return m_wmDelete; }
    void putContent(foundation::NSInteger number, const X11WindowRecord& window, int x, int y, int width,
                    int height) override;
    void paintStrip(X11WindowRecord& window) override;
    void pressOnStrip(unsigned long xid, int x) override;
    bool closeStripList() override;
    void stripWindowGone(foundation::NSInteger number) override;
    void focus(unsigned long xid) override { focusXWindow(xid); }
    bool rootPosition(unsigned long xid, int& x, int& y) override;
    void restoreSize(X11WindowRecord& window) override;
    void deliver(const RawPointerEvent& event) override;
    void deliver(const RawScrollEvent& event) override;
    void deliver(const RawKeyEvent& event) override;
    void deliver(const RawWindowEvent& event) override;
    void windowGone(foundation::NSInteger number) override;

    _XDisplay* m_display = nullptr;
    int m_screen = 0;
    std::unique_ptr<X11KeyNames> m_pKeyNames;
    std::shared_ptr<X11KeyLayout> m_pKeyLayout;
    bool m_bKeymapInstalled = false;
    std::unique_ptr<X11ImageWriter> m_pWriter;
    std::unique_ptr<MenuStrip> m_pStrip;
    std::unique_ptr<X11EventHandler> m_pHandler;
    std::map<foundation::NSInteger, tWindow> m_windows;
    std::vector<X11EventSink*> m_sinks;
    X11EventSink* m_pModal = nullptr;
    foundation::NSInteger m_stripWindow = 0;
    unsigned long m_cursor = 0;
    unsigned long m_blankCursor = 0;
    bool m_bCursorHidden = false;
    unsigned long m_wmProtocols = 0, m_wmDelete = 0;
    std::uint64_t m_source = 0, m_observer = 0;
    bool m_bLost = false;
    bool m_bLossHandled = false;
};

} // namespace platform::appkit::x11
