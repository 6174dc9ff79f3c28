/*
 * Draws the main menu as a strip of titles, and opens a title's submenu in a separate
 * override-redirect window. titles() rebuilds the title list from the application's main menu on
 * every call, so the layout follows changes to the menu. open builds row geometry for one submenu,
 * creates the drop-down and grabs pointer and keyboard. close undoes all of that and asks the
 * backend to repaint the strip. While a menu is open, events come through handleEvent: motion
 * switches titles and moves the highlight, and a release on an enabled item closes the menu, then
 * performs the item's action. Hit tests work in root coordinates, using the strip window's origin.
 */
#include "platform/appkit/x11/MenuStrip.h"

#include "platform/appkit/x11/Palette.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/TextPainter.h"
#include "platform/appkit/x11/X11Backend.h"
#include "platform/appkit/x11/X11ImageWriter.h"
#include "platform/appkit/x11/X11KeyNames.h"
#include "platform/objc/NSObject.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace platform::appkit::x11 {
namespace {

using namespace Palette;
constexpr std::uint32_t kBarColour = 0xFFF0F0F0u;
constexpr std::uint32_t kBarLine = 0xFFC8C8C8u;
// The pad on each side of a title, the strip's left inset, a separator row's height, the item text
// inset, the right margin, and the least gap before a shortcut.
constexpr int kTitlePad = 10;
constexpr int kStripLeft = 6;
constexpr int kRowPad = 4;       // above and below an item's text
constexpr int kSeparator = 9;
constexpr int kItemLeft = 22;
constexpr int kItemRight = 18;
constexpr int kKeyGap = 28;

// Encodes one UTF-16 code unit as 1 to 3 UTF-8 bytes, each unit on its own. Example: 0xE9 gives
// 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
std::string utf8(char16_t c)
{
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// The shortcut as Linux users read it: Command is Ctrl here, Option Alt, Control Super.
std::string shortcutText(objc::id item)
{
    const std::u16string& key = MenuItem::keyEquivalent(item);
    if (key.empty())
        return {};
    const NSUInteger mask = MenuItem::keyEquivalentModifierMask(item);
    std::string text;
    if (mask & EventModifierFlags::Control)
        text += "Super+";
    if (mask & EventModifierFlags::Command)
        text += "Ctrl+";
    if (mask & EventModifierFlags::Option)
        text += "Alt+";
    // A single capital letter implies Shift: "S" with Command gives "Ctrl+Shift+S", while "s"
    // gives "Ctrl+S".
    const bool upper = key.size() == 1 && key[0] >= u'A' && key[0] <= u'Z';
    if ((mask & EventModifierFlags::Shift) || upper)
        text += "Shift+";
    for (char16_t c : key)
        text += utf8(c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c);
    return text;
}

} // namespace

MenuStrip::MenuStrip(X11Backend& backend) : m_backend(backend)
{
    // Registered for the strip's whole life and removed in the destructor.
    m_backend.addSink(this);
}

MenuStrip::~MenuStrip()
{
    // Closes first, so the grabs and the drop-down window are released while the sink is still
    // registered.
    close();
    m_backend.removeSink(this);
}

int MenuStrip::height() const
{
    const TextPainter* painter = textPainter();
    objc::id menu = Application::mainMenu();
    // A menu with no items gives zero height, so no strip is shown.
    if (!painter || !menu || Menu::numberOfItems(menu) == 0)
        return 0;
    // One text line with kRowPad above and below, plus 2 px; paint draws the bar line in the
    // bottom row.
    return painter->lineHeight() + 2 * kRowPad + 2;
}

std::vector<MenuStrip::tTitle> MenuStrip::titles() const
{
    std::vector<tTitle> out;
    const TextPainter* painter = textPainter();
    objc::id menu = Application::mainMenu();
    if (!painter || !menu)
        return out;
    int x = kStripLeft;
    for (objc::id item : Menu::items(menu)) {
        objc::id submenu = MenuItem::submenu(item);
        // Only items with a submenu become titles; separators and plain items are skipped.
        if (!submenu || MenuItem::isSeparator(item))
            continue;
        tTitle t;
        t.item = item;
        // The application menu, or the first title, is bold. It shows m_appName instead of its
        // title whenever a name has been set.
        t.bBold = submenu == Application::appleMenu() || out.empty();
        t.text = t.bBold && !m_appName.empty() ? m_appName : MenuItem::title(item);
        t.x = x;
        // Titles sit side by side: a first title at 6 that is 70 px wide puts the next one at 76.
        t.width = painter->textWidth(t.text, t.bBold) + 2 * kTitlePad;
        x += t.width;
        out.push_back(std::move(t));
    }
    return out;
}

void MenuStrip::paint(cg::BackingStore& store, int width)
{
    const int h = height();
    // Sizes the store to the strip; with a height of 0 the strip is empty and nothing is drawn.
    store.resize(width, h, kBarColour);
    store.fill(kBarColour);
    const TextPainter* painter = textPainter();
    if (!painter || h == 0)
        return;
    painter->fillRect(store, 0, h - 1, width, 1, kBarLine);
    const std::vector<tTitle> list = titles();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const tTitle& t = list[i];
        // m_open indexes this same list, because open and pressOnStrip take their indices from
        // titles().
        const bool open = int(i) == m_open;
        if (open)
            painter->fillRect(store, t.x, 0, t.width, h - 1, kAccent);
        painter->drawText(store, t.x + kTitlePad, kRowPad, t.text, open ? kAccentText : kText, t.bBold);
    }
}

bool MenuStrip::stripOrigin(int& x, int& y) const
{
    // Without a strip window there is no origin, so callers give up.
    if (!m_stripWindow)
        return false;
    Display* display = m_backend.display();
    ::Window child = 0;
    // The strip window's origin in root coordinates; false when the translation fails.
    return XTranslateCoordinates(display, m_stripWindow, DefaultRootWindow(display), 0, 0, &x, &y, &child) != 0;
}

void MenuStrip::setWindow(unsigned long window)
{
    // A different strip window closes any open menu, whose position belonged to the old window.
    if (window != m_stripWindow)
        close();
    m_stripWindow = window;
}

void MenuStrip::pressOnStrip(unsigned long window, int x)
{
    // Recorded before opening, because open places the drop-down from this window's origin.
    m_stripWindow = window;
    const std::vector<tTitle> list = titles();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (x >= list[i].x && x < list[i].x + list[i].width) {
            // Pressing the open title closes it, and a press on no title closes too.
            if (int(i) == m_open)
                close();
            else
                open(i);
            return;
        }
    close();
}

void MenuStrip::open(std::size_t index)
{
    const std::vector<tTitle> list = titles();
    const TextPainter* painter = textPainter();
    if (index >= list.size() || !painter)
        return;
    // Any menu already open is closed before the new one is built.
    close();
    objc::id menu = MenuItem::submenu(list[index].item);
    // Called before the items are read for rows and titles.
    Menu::willOpen(menu); // validates the items
    m_open = int(index);
    m_highlight = -1;

    // Rows and size.
    m_rows.clear();
    const int line = painter->lineHeight();
    // Rows start at y 4. Example with a line height of 16: Open, a separator and Quit sit at 4 (24
    // px), 28 (9 px) and 37 (24 px), so the height is 61 + 4 = 65.
    int y = 4, textWidth = 0, keyWidth = 0;
    for (objc::id item : Menu::items(menu)) {
        const int rowHeight = MenuItem::isSeparator(item) ? kSeparator : line + 2 * kRowPad;
        m_rows.push_back({item, y, rowHeight});
        y += rowHeight;
        if (!MenuItem::isSeparator(item)) {
            textWidth = std::max(textWidth, painter->textWidth(MenuItem::title(item)));
            keyWidth = std::max(keyWidth, painter->textWidth(shortcutText(item)));
        }
    }
    // At least 180 px wide. The shortcut column is added only when some item has a shortcut.
    const int width = std::max(180, kItemLeft + textWidth + (keyWidth ? kKeyGap + keyWidth : 0) + kItemRight);
    const int height = y + 4;

    int sx = 0, sy = 0;
    if (!stripOrigin(sx, sy))
        return;
    Display* display = m_backend.display();
    m_dropX = sx + list[index].x;
    // One pixel up, so the drop-down covers the strip's bottom line.
    m_dropY = sy + this->height() - 1;
    XSetWindowAttributes attributes{};
    // Override-redirect keeps the window manager from placing or decorating the drop-down.
    attributes.override_redirect = True;
    attributes.background_pixmap = 0;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    m_dropDown = XCreateWindow(display, DefaultRootWindow(display), m_dropX, m_dropY, unsigned(width),
                               unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
    // The store is sized and painted before mapping, so the first Expose finds pixels ready.
    m_dropStore = cg::BackingStore(width, height, kPaper);
    paintDropDown();
    XMapRaised(display, m_dropDown);
    // Clicks anywhere come here while it is open, so a click elsewhere closes it.
    XGrabPointer(display, m_dropDown, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, 0, 0, CurrentTime);
    // And the keys, wherever the keyboard focus is, so that Escape closes it.
    XGrabKeyboard(display, m_dropDown, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    // Has the strip repainted, showing the open title highlighted.
    m_backend.updateMenuStrip();
    XFlush(display);
}

void MenuStrip::close()
{
    // With nothing open this is a no-op and causes no repaint.
    if (!m_dropDown && m_open < 0)
        return;
    Display* display = m_backend.display();
    if (m_dropDown) {
        // The grabs are released before the window that holds them is destroyed.
        XUngrabPointer(display, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
        XDestroyWindow(display, m_dropDown);
        m_dropDown = 0;
    }
    m_open = -1;
    m_highlight = -1;
    m_rows.clear();
    m_backend.updateMenuStrip();
    XFlush(display);
}

void MenuStrip::paintDropDown()
{
    const TextPainter* painter = textPainter();
    if (!painter || !m_dropDown)
        return;
    cg::BackingStore& s = m_dropStore;
    s.fill(kPaper);
    const int w = s.width(), h = s.height();
    drawFrame(*painter, s, kBorder);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const tRow& row = m_rows[i];
        if (MenuItem::isSeparator(row.item)) {
            painter->fillRect(s, 8, row.y + row.height / 2, w - 16, 1, 0xFFDCDCDCu);
            continue;
        }
        // An item counts as enabled only when isEnabled is true and it has an action or a submenu;
        // the highlight follows the same rule.
        const bool enabled = MenuItem::isEnabled(row.item) && (MenuItem::action(row.item) || MenuItem::submenu(row.item));
        const bool lit = int(i) == m_highlight && enabled;
        if (lit)
            painter->fillRect(s, 4, row.y, w - 8, row.height, kAccent);
        const std::uint32_t colour = lit ? kAccentText : enabled ? kText : kDisabledText;
        painter->drawText(s, kItemLeft, row.y + kRowPad, MenuItem::title(row.item), colour);
        std::string key = shortcutText(row.item);
        if (MenuItem::submenu(row.item))
            key = "\xE2\x96\xB8"; // a small right-pointing triangle
        if (!key.empty())
            painter->drawText(s, w - kItemRight - painter->textWidth(key), row.y + kRowPad, key,
                              lit ? kAccentText : kDisabledText);
    }
    m_backend.imageWriter().put(m_dropDown, s, 0, 0, w, h, 0, 0);
}

int MenuStrip::titleAt(int rootX, int rootY) const
{
    int sx = 0, sy = 0;
    // A point above or below the strip's band gives -1 before titles are checked.
    if (!stripOrigin(sx, sy) || rootY < sy || rootY >= sy + height())
        return -1;
    const std::vector<tTitle> list = titles();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (rootX >= sx + list[i].x && rootX < sx + list[i].x + list[i].width)
            return int(i);
    return -1;
}

int MenuStrip::rowAt(int rootX, int rootY) const
{
    // Converts the point to drop-down coordinates. With no menu open m_rows is empty, so the
    // result is -1.
    const int x = rootX - m_dropX, y = rootY - m_dropY;
    if (x < 0 || x >= m_dropStore.width())
        return -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (y >= m_rows[i].y && y < m_rows[i].y + m_rows[i].height)
            return int(i);
    return -1;
}

void MenuStrip::handleEvent(const XEvent& event)
{
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0)
            paintDropDown();
        break;
    case MotionNotify: {
        // Moving over another title while a menu is open switches to that menu.
        const int title = titleAt(event.xmotion.x_root, event.xmotion.y_root);
        if (title >= 0 && title != m_open) {
            open(std::size_t(title));
            break;
        }
        const int row = rowAt(event.xmotion.x_root, event.xmotion.y_root);
        // Repaints only when the highlighted row changes; outside the rows it becomes -1.
        if (row != m_highlight) {
            m_highlight = row;
            paintDropDown();
        }
        break;
    }
    case ButtonPress: {
        // A press on a row does nothing; the release decides.
        if (rowAt(event.xbutton.x_root, event.xbutton.y_root) >= 0)
            break; // the item acts on the release
        const int title = titleAt(event.xbutton.x_root, event.xbutton.y_root);
        // A press on another title opens it. A press on the open title, or anywhere else, closes
        // the menu.
        if (title >= 0 && title != m_open)
            open(std::size_t(title));
        else
            close();
        break;
    }
    case KeyPress:
        if (m_backend.keyNames().nameOf(event.xkey.keycode) == "ESC")
            close();
        break;
    case ButtonRelease: {
        const int row = rowAt(event.xbutton.x_root, event.xbutton.y_root);
        if (row < 0)
            break;
        objc::id item = m_rows[std::size_t(row)].item;
        // Separators, submenu items and disabled items do nothing on release.
        if (MenuItem::isSeparator(item) || MenuItem::submenu(item) || !MenuItem::isEnabled(item))
            break;
        // Keeps the item alive, because close clears m_rows and the action runs afterwards.
        objc::StrongRef keep = objc::StrongRef::retained(item);
        // Closes first, so the grabs are released before the action runs.
        close();
        // Objects autoreleased by the action are released when this case's block ends.
        objc::AutoreleasePool pool;
        MenuItem::performAction(item);
        break;
    }
    default:
        break;
    }
}

std::optional<MenuStrip::tBounds> MenuStrip::titleBounds(const std::string& title) const
{
    int sx = 0, sy = 0;
    if (!stripOrigin(sx, sy))
        return std::nullopt;
    // Matches either the shown text or the item's own title, so the application menu answers to
    // both names.
    for (const tTitle& t : titles())
        if (t.text == title || MenuItem::title(t.item) == title)
            return tBounds{sx + t.x, sy, t.width, height()};
    return std::nullopt;
}

std::optional<MenuStrip::tBounds> MenuStrip::itemBounds(const std::string& title) const
{
    if (!m_dropDown)
        return std::nullopt;
    // Only while a drop-down is open; each rectangle spans the drop-down's full width.
    for (const tRow& row : m_rows)
        if (!MenuItem::isSeparator(row.item) && MenuItem::title(row.item) == title)
            return tBounds{m_dropX, m_dropY + row.y, m_dropStore.width(), row.height};
    return std::nullopt;
}

// The base sink's destructor is defined here.
X11EventSink::~X11EventSink() = default;

} // namespace platform::appkit::x11
