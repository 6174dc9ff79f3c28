#pragma once

#include "platform/appkit/x11/X11EventSink.h"
#include "platform/coregraphics/BackingStore.h"
#include "platform/objc/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::appkit::x11 {

class X11Backend;

/// The main menu as Linux programs show it: a strip of menu titles at the top of the main
/// window and, for the open one, a drop-down list in a window of its own (override-redirect,
/// with the pointer grabbed while it is open). A click on an item sends its action; the
/// application menu shows the application's name. Drawn with the installed text painter;
/// without one there is no strip.
class MenuStrip final : public X11EventSink {
public:
    /// A rectangle in X root coordinates.
    struct tBounds {
        int x = 0, y = 0, width = 0, height = 0;
    };

    explicit MenuStrip(X11Backend& backend);
    ~MenuStrip() override;
    MenuStrip(const MenuStrip&) = delete;
    MenuStrip& operator=(const MenuStrip&) = delete;

    void setApplicationName(std::string name) { m_appName = std::move(name); }
    /// The X window the strip is drawn in (0: none).
    void setWindow(unsigned long window);
    /// Pixels the strip takes (0 without a main menu or a painter).
    [[nodiscard]] int height() const;
    /// Draws the strip, `width` pixels wide, into `store` (which it sizes).
    void paint(cg::BackingStore& store, int width);

    /// A press on the strip at x of the X window `window`: opens the menu there (or closes it).
    void pressOnStrip(unsigned long window, int x);
    [[nodiscard]] bool isOpen() const { return m_dropDown != 0; }
    void close();

    /// Where a title of the strip or an item of the open menu is, for tests and tooling.
    [[nodiscard]] std::optional<tBounds> titleBounds(const std::string& title) const;
    [[nodiscard]] std::optional<tBounds> itemBounds(const std::string& title) const;
    [[nodiscard]] unsigned long dropDownWindow() const { return m_dropDown; }

    // --- X11EventSink
    [[nodiscard]] bool ownsWindow(unsigned long window) const override { return window && window == m_dropDown; }
    void handleEvent(const _XEvent& event) override;

private:
    struct tTitle {
        objc::id item = nullptr; ///< not retained: read again from the main menu each time
        std::string text;
        bool bBold = false;
        int x = 0, width = 0;
    };
    struct tRow {
        objc::id item = nullptr;
        int y = 0, height = 0;
    };

    [[nodiscard]] std::vector<tTitle> titles() const;
    void open(std::size_t index);
    void paintDropDown();
    /// The title under a root point on the strip, or -1.
    [[nodiscard]] int titleAt(int rootX, int rootY) const;
    [[nodiscard]] int rowAt(int rootX, int rootY) const;
    [[nodiscard]] bool stripOrigin(int& x, int& y) const;

    X11Backend& m_backend;
    std::string m_appName;
    unsigned long m_stripWindow = 0; ///< the X window the strip was last pressed in
    unsigned long m_dropDown = 0;
    int m_open = -1;        ///< the index of the open title
    int m_highlight = -1;   ///< the highlighted row
    int m_dropX = 0, m_dropY = 0;
    cg::BackingStore m_dropStore;
    std::vector<tRow> m_rows;
};

} // namespace platform::appkit::x11
