/*
 * Shows one modal alert in its own X window and records which button answered it. The constructor
 * swaps in untranslated titles where needed and picks the default and escape buttons. It lays out
 * and paints into a backing store, then creates, describes, maps and focuses the window, and
 * becomes the backend's modal sink. layout fixes all sizes and button rectangles once. paint
 * redraws the whole store and copies it to the window. handleEvent turns mouse, key, close and
 * destroy events into m_answer, after which every event is ignored. The destructor unregisters,
 * destroys the window if it still exists, and gives focus back to the key window.
 */
#include "platform/appkit/x11/AlertWindow.h"

#include "platform/appkit/x11/Palette.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/TextPainter.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/x11/X11Backend.h"
#include "platform/appkit/x11/X11ImageWriter.h"
#include "platform/appkit/x11/X11KeyNames.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <sstream>

namespace platform::appkit::x11 {
namespace {

using namespace Palette;
constexpr std::uint32_t kBackground = 0xFFF4F4F4u;
constexpr std::uint32_t kButtonPressed = 0xFFDADADAu;
constexpr std::uint32_t kDefaultPressed = 0xFF2A5DB0u;
// The outer margin, the badge's side, the width the message wraps at, and the space between
// buttons, all in pixels.
constexpr int kPad = 20;
constexpr int kBadge = 36;
constexpr int kWrap = 340;
constexpr int kGap = 10;

// A missing style falls through to kAccent, the same as Informational.
std::uint32_t badgeColour(std::optional<AlertStyle> style)
{
    if (style == AlertStyle::Critical)
        return 0xFFD0342Cu;
    if (style == AlertStyle::Warning)
        return 0xFFE8A317u;
    return kAccent;
}

// Greedy word wrap to `width` pixels; a word longer than a line stands alone.
std::vector<std::string> wrap(const TextPainter& painter, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    // Each newline-separated paragraph is wrapped on its own, so an empty paragraph gives an empty
    // line and blank lines survive.
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string word, line;
        while (words >> word) {
            const std::string candidate = line.empty() ? word : line + " " + word;
            // Example: with width 340 and "Save your" at 300 px, adding a word that makes the
            // candidate 345 px pushes "Save your" and starts a new line with that word. A word on
            // an empty line is always taken, however wide it is.
            if (!line.empty() && painter.textWidth(candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        // The paragraph's last line is pushed even when it is empty.
        lines.push_back(line);
    }
    return lines;
}

} // namespace

AlertWindow::AlertWindow(X11Backend& backend, const AlertDescription& alert) : m_backend(backend), m_alert(alert)
{
    // A translated title that no installed font can draw would read as question marks.
    for (AlertButton& b : m_alert.buttons)
        if (!b.untranslated.empty() && !textPainter()->canDraw(b.title))
            b.title = b.untranslated;
    // The default is the button whose tag equals defaultTag. With no defaultTag, or no match, it
    // stays 0, the first button.
    for (std::size_t i = 0; i < m_alert.buttons.size(); ++i)
        if (m_alert.defaultTag && m_alert.buttons[i].tag == *m_alert.defaultTag) {
            m_default = i;
            break;
        }
    // Escape answers with the last button; with three buttons that is index 2.
    m_escape = m_alert.buttons.empty() ? 0 : m_alert.buttons.size() - 1;
    // Must run before the window is made, because the window's size is read from m_store.
    layout();

    Display* display = backend.display();
    const int screen = DefaultScreen(display);
    const int width = m_store.width(), height = m_store.height();
    // Centred over the key window, else on the screen.
    int x = (DisplayWidth(display, screen) - width) / 2, y = (DisplayHeight(display, screen) - height) / 3;
    // A zero owner, meaning there is no X window for the key window, keeps the screen placement.
    const unsigned long owner = backend.xWindow(Window::windowNumber(Application::keyWindow()));
    XWindowAttributes attributes{};
    if (owner && XGetWindowAttributes(display, owner, &attributes)) {
        int ox = 0, oy = 0;
        ::Window child = 0;
        // Gets the owner's origin in root coordinates. Example: an owner at (100, 50), 800x600,
        // and an alert of 400x200 give x = 100 + 200 = 300 and y = 50 + 133 = 183.
        XTranslateCoordinates(display, owner, RootWindow(display, screen), 0, 0, &ox, &oy, &child);
        x = ox + (attributes.width - width) / 2;
        // The max keeps an alert taller than its owner from rising above the owner's top edge; x
        // is not clamped.
        y = oy + std::max(0, (attributes.height - height) / 3);
    }
    XSetWindowAttributes set{};
    // No background pixmap, so the server does not clear the window; paint covers every pixel from
    // the store.
    set.background_pixmap = 0;
    set.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
    m_window = XCreateWindow(display, RootWindow(display, screen), x, y, unsigned(width), unsigned(height), 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &set);
    // With WM_DELETE_WINDOW, the window manager's close button sends a ClientMessage, handled
    // below like Escape.
    m_wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom protocols[] = {m_wmDelete};
    XSetWMProtocols(display, m_window, protocols, 1);
    XSizeHints* hints = XAllocSizeHints();
    // Equal minimum and maximum sizes keep the window manager from resizing it, because the layout
    // never reflows.
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, m_window, hints);
    XFree(hints);
    // Marks the alert as transient for its owner, but only when there is one.
    if (owner)
        XSetTransientForHint(display, m_window, owner);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Marks it as a dialog window for the window manager.
    XChangeProperty(display, m_window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    // The caption's byte length, because UTF8_STRING is counted in 8-bit units.
    XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(m_alert.caption.data()), int(m_alert.caption.size()));

    // Registered before mapping, so the first Expose and MapNotify reach handleEvent.
    backend.addSink(this);
    backend.setModalSink(this);
    XMapRaised(display, m_window);
    backend.focusXWindow(m_window);
}

AlertWindow::~AlertWindow()
{
    // Unregistered first, so no event reaches this object while it is torn down.
    m_backend.removeSink(this);
    // Zero once a DestroyNotify has arrived, so the window is not destroyed twice.
    if (m_window)
        XDestroyWindow(m_backend.display(), m_window);
    m_backend.refocusKeyWindow();
}

void AlertWindow::layout()
{
    const TextPainter& painter = *textPainter();
    const int line = painter.lineHeight();
    // An empty message gives no lines and no gap under the caption.
    m_lines = m_alert.message.empty() ? std::vector<std::string>{} : wrap(painter, m_alert.message, kWrap);
    int textWidth = painter.textWidth(m_alert.caption, true);
    for (const std::string& l : m_lines)
        textWidth = std::max(textWidth, painter.textWidth(l));
    const int buttonHeight = line + 12;
    int buttonsWidth = 0;
    for (const AlertButton& b : m_alert.buttons)
        buttonsWidth += std::max(84, painter.textWidth(b.title) + 28) + kGap;
    const int textLeft = kPad + kBadge + 16;
    // Example: buttons of 84 and 100 px need 20 + 194 + 20 = 234, so the 380 minimum wins.
    const int width = std::max({380, textLeft + textWidth + kPad, kPad + buttonsWidth - kGap + kPad});
    // The caption line, then 6 px and line + 2 for each wrapped line; with a line of 16 and 3
    // lines that is 16 + 6 + 54 = 76.
    const int textHeight = line + (m_lines.empty() ? 0 : 6 + int(m_lines.size()) * (line + 2));
    // The top of the button row: whichever is taller, the text or the badge, with a pad above and
    // below.
    const int top = kPad + std::max(textHeight, kBadge) + kPad;
    const int height = top + buttonHeight + 16;

    // The first button on the right, the others leftwards in the order added.
    m_buttons.clear();
    // Walks leftwards from the right pad, so the first button ends at width - 20.
    int right = width - kPad;
    for (const AlertButton& b : m_alert.buttons) {
        const int w = std::max(84, painter.textWidth(b.title) + 28);
        m_buttons.push_back({b, right - w, top, w, buttonHeight});
        right -= w + kGap;
    }
    m_store = cg::BackingStore(width, height, kBackground);
    // Called from the constructor before m_window exists, so paint only fills the store at that
    // point.
    paint();
}

void AlertWindow::paint()
{
    const TextPainter& painter = *textPainter();
    cg::BackingStore& s = m_store;
    const int w = s.width(), h = s.height(), line = painter.lineHeight();
    // The whole store is redrawn each time; nothing is painted incrementally.
    s.fill(kBackground);
    drawFrame(painter, s, kBorder);

    // The badge: a square with cut corners and a mark.
    const std::uint32_t badge = badgeColour(m_alert.style);
    // Three overlapping rectangles, inset by 2 across, 2 down and 1 each way, leave the corner
    // pixels in the background colour.
    painter.fillRect(s, kPad + 2, kPad, kBadge - 4, kBadge, badge);
    painter.fillRect(s, kPad, kPad + 2, kBadge, kBadge - 4, badge);
    painter.fillRect(s, kPad + 1, kPad + 1, kBadge - 2, kBadge - 2, badge);
    // A missing style shows the same mark as Informational.
    const std::string mark = m_alert.style == AlertStyle::Informational || !m_alert.style ? "i" : "!";
    painter.drawText(s, kPad + (kBadge - painter.textWidth(mark, true)) / 2, kPad + (kBadge - line) / 2, mark,
                     0xFFFFFFFFu, true);

    const int textLeft = kPad + kBadge + 16;
    painter.drawText(s, textLeft, kPad, m_alert.caption, kText, true);
    // Starts 6 px under the caption line, matching textHeight in layout.
    int y = kPad + line + 6;
    for (const std::string& l : m_lines) {
        painter.drawText(s, textLeft, y, l, kText);
        y += line + 2;
    }
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const tButton& b = m_buttons[i];
        // m_pressed is -1 when nothing is pressed, so it matches no index.
        const bool pressed = int(i) == m_pressed;
        const bool isDefault = i == m_default;
        // The default button is filled entirely. The others get this colour as a 1 px frame around
        // an inner fill.
        painter.fillRect(s, b.x, b.y, b.width, b.height, isDefault ? (pressed ? kDefaultPressed : kAccent) : kBorder);
        if (!isDefault)
            painter.fillRect(s, b.x + 1, b.y + 1, b.width - 2, b.height - 2, pressed ? kButtonPressed : kPaper);
        painter.drawText(s, b.x + (b.width - painter.textWidth(b.button.title)) / 2, b.y + (b.height - line) / 2,
                         b.button.title, isDefault ? kAccentText : kText);
    }
    // Nothing is copied to the screen before the window exists, or after it has been destroyed
    // from outside.
    if (m_window)
        m_backend.imageWriter().put(m_window, s, 0, 0, w, h, 0, 0);
}

int AlertWindow::buttonAt(int x, int y) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const tButton& b = m_buttons[i];
        // Half-open rectangles, so the gap between two buttons hits neither; the first match wins.
        if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height)
            return int(i);
    }
    return -1;
}

void AlertWindow::handleEvent(const XEvent& event)
{
    // The answer is final once set; later events change nothing.
    if (m_answer)
        return;
    switch (event.type) {
    case Expose:
        // A count of 0 marks the last Expose of a series, so there is one repaint per series.
        if (event.xexpose.count == 0)
            paint();
        break;
    case MapNotify:
        // Asks for focus again once the server reports the window mapped.
        m_backend.focusXWindow(m_window);
        break;
    case ButtonPress:
        if (event.xbutton.button == Button1) {
            // Records the button under the press, or -1, and repaints it as pressed.
            m_pressed = buttonAt(event.xbutton.x, event.xbutton.y);
            paint();
        }
        break;
    case ButtonRelease:
        if (event.xbutton.button == Button1 && m_pressed >= 0) {
            const int over = buttonAt(event.xbutton.x, event.xbutton.y);
            // Answers only when the release lands on the button that was pressed; moving off
            // before releasing cancels.
            if (over == m_pressed)
                m_answer = m_buttons[std::size_t(over)].button.tag;
            m_pressed = -1;
            paint();
        }
        break;
    case KeyPress: {
        const std::string_view name = m_backend.keyNames().nameOf(event.xkey.keycode);
        // The key names RTRN and KPEN answer with the default button, and ESC with the escape one;
        // other keys are ignored.
        if (name == "RTRN" || name == "KPEN")
            m_answer = m_buttons[m_default].button.tag;
        else if (name == "ESC")
            m_answer = m_buttons[m_escape].button.tag;
        break;
    }
    case ClientMessage:
        // A close request from the window manager answers like Escape.
        if (Atom(event.xclient.data.l[0]) == m_wmDelete)
            m_answer = m_buttons[m_escape].button.tag;
        break;
    case DestroyNotify:
        // Destroyed from outside: answered as if closed.
        m_window = 0;
        m_answer = m_buttons[m_escape].button.tag;
        break;
    default:
        break;
    }
}

} // namespace platform::appkit::x11
