/*
 * Supplies a recording NSView subclass for AppKit tests: every event, key, key-equivalent,
 * drawing, text-input and dealloc call it receives is appended to the shared trace as one line,
 * starting with the view's test name. Names live in a global map that makeView fills and that a
 * view's dealloc clears for itself. answers() holds the shared reply to performKeyEquivalent: and
 * the colour drawRect: paints. The class is built once and cached in a function-local static.
 */
#pragma once

#include "AppKitFixture.h"

#include "platform/appkit/Event.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/cf/String.h"

#include <map>
#include <sstream>

namespace appkit_test {

/// Names of test objects, for the trace.
inline std::map<id, std::string>& names()
{
    // Keyed by object pointer; recordDealloc erases a view's entry, so an object later created at
    // the same address does not inherit the name.
    static std::map<id, std::string> s_names;
    return s_names;
}

inline std::string nameOf(id object)
{
    auto it = names().find(object);
    // Objects with no name print as "?".
    return it == names().end() ? "?" : it->second;
}

/// How recording views answer.
struct ViewAnswers {
    // The value every recording view returns from performKeyEquivalent:.
    bool bTakesKeyEquivalents = false;
    std::uint32_t fill = 0xFF3366CCu; ///< what drawRect: paints
};
inline ViewAnswers& answers()
{
    // Shared by all recording views and not reset between tests here, so a test that relies on
    // fill sets it first, as the window drawing test does.
    static ViewAnswers s_answers;
    return s_answers;
}

namespace DETAIL {

inline void recordEvent(id self, SEL cmd, id event)
{
    const EventRecord& e = Event::record(event);
    std::ostringstream line;
    line << nameOf(self) << ' ' << objc::selectorName(cmd);
    // The click count is written only when it is non-zero, for example " c2" for a double click.
    if (e.clickCount)
        line << " c" << e.clickCount;
    // Converting from the window (a nil view) gives the point in this view's own coordinates,
    // which are flipped because isFlipped answers true.
    const NSPoint p = View::convertPointFromView(self, e.locationInWindow, nullptr);
    line << " (" << p.x << ',' << p.y << ')';
    trace().push_back(line.str());
}

inline void recordKey(id self, SEL cmd, id event)
{
    const EventRecord& e = Event::record(event);
    std::ostringstream line;
    // Only the device-independent modifier bits are printed, in hex, so device-specific bits leave
    // the line unchanged.
    line << nameOf(self) << ' ' << objc::selectorName(cmd) << " key " << e.keyCode << " flags 0x" << std::hex
         << (e.modifierFlags & EventModifierFlags::DeviceIndependentMask);
    trace().push_back(line.str());
    // Only key-downs go on to interpretKeyEvents:, and that call is how the text and command
    // methods below get their lines after the key line.
    if (cmd == objc::selector("keyDown:"))
        objc::send<void>(self, objc::selector("interpretKeyEvents:"), event);
}

inline bool recordEquivalent(id self, SEL, id event)
{
    trace().push_back(nameOf(self) + " performKeyEquivalent: key " + std::to_string(Event::record(event).keyCode));
    return answers().bTakesKeyEquivalents;
}

inline void recordDraw(id self, SEL, NSRect rect)
{
    std::ostringstream line;
    line << nameOf(self) << " drawRect: (" << rect.origin.x << ',' << rect.origin.y << ' ' << rect.size.width << 'x'
         << rect.size.height << ')';
    trace().push_back(line.str());
    // Paints only while a current graphics context exists; the trace line is written in either
    // case.
    if (cg::CGContextRef c = GraphicsContext::current())
        c->fillRect(rect, answers().fill);
}

inline void recordText(id self, SEL cmd, const cf::String* text, foundation::NSRange)
{
    std::u16string units(text->length(), u'\0');
    text->getCharacters(0, units.size(), units.data());
    std::string line = nameOf(self) + " " + objc::selectorName(cmd) + " ";
    for (char16_t c : units)
        line += c < 0x80 ? std::string(1, char(c)) : "U+" + std::to_string(unsigned(c));
    trace().push_back(line);
}

inline void recordMarked(id self, SEL cmd, const cf::String* text, foundation::NSRange selected, foundation::NSRange)
{
    recordText(self, cmd, text, {});
    // Reuses recordText's line and then appends the start of the selected range, as in " at 2".
    trace().back() += " at " + std::to_string(selected.location);
}

inline void recordCommand(id self, SEL, SEL command)
{
    trace().push_back(nameOf(self) + " doCommandBySelector: " + objc::selectorName(command));
}

// A method body that returns a fixed answer; it is used for isFlipped and acceptsFirstResponder.
template <bool Answer>
bool answer(id, SEL)
{
    return Answer;
}

// Declared ahead of its body, which needs recordingViewClass for the super call and is defined
// after it.
inline void recordDealloc(id self, SEL cmd);

} // namespace DETAIL

/// A flipped view that records what reaches it; it takes first responder and sends its
/// key-downs to the input system.
inline objc::Class recordingViewClass()
{
    // Built into a function-local static on the first call, so every later call returns the same
    // class.
    static objc::Class s_class = makeClass("AkRecordingView", "NSView", [](objc::Class cls) {
        for (const char* sel : {"mouseDown:", "mouseUp:", "mouseDragged:", "rightMouseDown:", "rightMouseUp:",
                                "otherMouseDown:", "otherMouseUp:", "mouseMoved:", "mouseEntered:", "mouseExited:",
                                "cursorUpdate:", "scrollWheel:"})
            objc::addMethod(cls, sel, &DETAIL::recordEvent);
        for (const char* sel : {"keyDown:", "keyUp:", "flagsChanged:"})
            objc::addMethod(cls, sel, &DETAIL::recordKey);
        objc::addMethod(cls, "performKeyEquivalent:", &DETAIL::recordEquivalent);
        objc::addMethod(cls, "drawRect:", &DETAIL::recordDraw);
        objc::addMethod(cls, "isFlipped", &DETAIL::answer<true>);
        objc::addMethod(cls, "acceptsFirstResponder", &DETAIL::answer<true>);
        objc::addMethod(cls, "insertText:replacementRange:", &DETAIL::recordText);
        objc::addMethod(cls, "setMarkedText:selectedRange:replacementRange:", &DETAIL::recordMarked);
        objc::addMethod(cls, "doCommandBySelector:", &DETAIL::recordCommand);
        objc::addMethod(cls, "dealloc", &DETAIL::recordDealloc);
    });
    return s_class;
}

inline void DETAIL::recordDealloc(id self, SEL cmd)
{
    trace().push_back(nameOf(self) + " dealloc");
    // The name is dropped before the object is freed, so the dealloc line itself still shows the
    // name.
    names().erase(self);
    // Chains to the superclass dealloc, starting the super lookup from the recording class.
    objc::sendSuper<void>(self, recordingViewClass(), cmd);
}

/// A new recording view with a name; the caller owns it.
inline id makeView(const std::string& name, NSRect frame)
{
    // The pointer is stored only as a key in names(); the caller must release the view, as
    // WindowTest does after adding it to a superview.
    id view = View::create(frame, recordingViewClass());
    names()[view] = name;
    return view;
}

} // namespace appkit_test
