/*
 * Turns each key-down given to interpretKeyEvent into one call on the text-input client. A
 * process-wide queue of scripted composition steps takes precedence: while it holds steps, each
 * key-down runs the next one. Otherwise editing keys become doCommandBySelector: messages,
 * printable text without Command or Control is inserted, and anything else becomes noop:. Each
 * call is first checked with respondsTo, so a client lacking a method is skipped silently.
 * discardMarkedText empties the queue and counts how often it was called.
 */
#include "platform/appkit/InputSystem.h"

#include "platform/appkit/Event.h"
#include "platform/cf/String.h"
#include "platform/objc/Message.h"

#include <deque>

namespace platform::appkit {
namespace {

// The scripted steps still to run, and the number of discardMarkedText calls since the last reset.
struct tInputState {
    std::deque<InputSystem::CompositionStep> script;
    std::size_t discards = 0;
};

tInputState& input()
{
    static tInputState s_state;
    return s_state;
}

// Keys are looked up by their character ignoring modifiers. Shift turns a movement into its
// ...AndModifySelection: form. The control codes 3, 13, 9, 25, 27 and 127 are those
// KeyboardMapping gives keypad Enter, Return, Tab, Shift-Tab, Escape and Delete. Null means the
// key is not an editing key.
const char* editingSelector(char16_t c, bool shift)
{
    switch (c) {
    case FunctionKey::Up: return shift ? "moveUpAndModifySelection:" : "moveUp:";
    case FunctionKey::Down: return shift ? "moveDownAndModifySelection:" : "moveDown:";
    case FunctionKey::Left: return shift ? "moveLeftAndModifySelection:" : "moveLeft:";
    case FunctionKey::Right: return shift ? "moveRightAndModifySelection:" : "moveRight:";
    case FunctionKey::Home: return shift ? "moveToLeftEndOfLineAndModifySelection:" : "moveToLeftEndOfLine:";
    case FunctionKey::End: return shift ? "moveToRightEndOfLineAndModifySelection:" : "moveToRightEndOfLine:";
    case FunctionKey::PageUp: return shift ? "pageUpAndModifySelection:" : "pageUp:";
    case FunctionKey::PageDown: return shift ? "pageDownAndModifySelection:" : "pageDown:";
    case FunctionKey::DeleteForward: return "deleteForward:";
    case 8:
    case 127: return "deleteBackward:";
    case 3:
    case 13: return "insertNewline:";
    case 9: return "insertTab:";
    case 25: return "insertBacktab:";
    case 27: return "cancelOperation:";
    default: return nullptr;
    }
}

// Rejects empty text, control characters, DEL and the function-key range 0xF700 to 0xF8FF that
// arrow and function keys use. A single such unit makes the whole string non-printable.
bool isPrintable(const std::u16string& text)
{
    if (text.empty())
        return false;
    for (char16_t c : text)
        if (c < 0x20 || c == 0x7F || (c >= 0xF700 && c <= 0xF8FF))
            return false;
    return true;
}

/// A string argument that lives for the call.
class CallString {
public:
    // Owns the one reference create returns and releases it when the call ends. Copying is deleted
    // so that release runs once.
    explicit CallString(const std::u16string& text) : m_pString(cf::String::create(text.data(), text.size())) {}
    ~CallString() { m_pString->release(); }
    CallString(const CallString&) = delete;
    CallString& operator=(const CallString&) = delete;
    const cf::String* get() const { return m_pString; }

private:
    const cf::String* m_pString;
};

// A client without doCommandBySelector: receives nothing; the selector name is interned on each
// call.
void command(objc::id client, const char* name)
{
    static const objc::SEL s_do = objc::selector("doCommandBySelector:");
    if (objc::respondsTo(client, s_do))
        objc::send<void>(client, s_do, objc::selector(name));
}

void insert(objc::id client, const std::u16string& text)
{
    static const objc::SEL s_insert = objc::selector("insertText:replacementRange:");
    if (!objc::respondsTo(client, s_insert))
        return;
    CallString string(text);
    // A replacement range at kNotFound with length zero asks the client to replace its current
    // selection or marked text.
    objc::send<void>(client, s_insert, string.get(), foundation::NSRange{InputSystem::kNotFound, 0});
}

// Mark passes the step's own selected range. Commit goes through insert, so it also ends up as
// insertText:replacementRange:.
void runStep(objc::id client, const InputSystem::CompositionStep& step)
{
    static const objc::SEL s_mark = objc::selector("setMarkedText:selectedRange:replacementRange:");
    static const objc::SEL s_unmark = objc::selector("unmarkText");
    switch (step.kind) {
    case InputSystem::CompositionStep::Kind::Mark:
        if (objc::respondsTo(client, s_mark)) {
            CallString string(step.text);
            objc::send<void>(client, s_mark, string.get(), step.selectedRange,
                             foundation::NSRange{InputSystem::kNotFound, 0});
        }
        return;
    case InputSystem::CompositionStep::Kind::Commit:
        insert(client, step.text);
        return;
    case InputSystem::CompositionStep::Kind::Unmark:
        if (objc::respondsTo(client, s_unmark))
            objc::send<void>(client, s_unmark);
        return;
    }
}

} // namespace

// A null client or any event other than a key-down is ignored without consuming a scripted step.
void InputSystem::interpretKeyEvent(objc::id client, objc::id event)
{
    const EventRecord& e = Event::record(event);
    if (!client || e.type != EventType::KeyDown)
        return;
    auto& script = input().script;
    if (!script.empty()) {
        // The step is copied and popped before it runs, so a client that scripts or discards more
        // steps from inside the call sees a consistent queue.
        const CompositionStep step = script.front();
        script.pop_front();
        runStep(client, step);
        return;
    }
    const std::u16string& bare = e.charactersIgnoringModifiers;
    const bool shift = (e.modifierFlags & EventModifierFlags::Shift) != 0;
    // Editing keys are checked before the Command test, so Command with Left still sends
    // moveLeft:.
    if (bare.size() == 1)
        if (const char* sel = editingSelector(bare[0], shift)) {
            command(client, sel);
            return;
        }
    // Cmd+A carries "a" but is not inserted and falls through to noop:. Plain "a" is printable and
    // inserted.
    if (!(e.modifierFlags & (EventModifierFlags::Command | EventModifierFlags::Control)) && isPrintable(e.characters)) {
        insert(client, e.characters);
        return;
    }
    command(client, "noop:");
}

void InputSystem::scriptComposition(std::vector<CompositionStep> steps)
{
    auto& script = input().script;
    // Appends, so steps from several calls run in the order they were scripted.
    script.insert(script.end(), steps.begin(), steps.end());
}

void InputSystem::discardMarkedText()
{
    input().script.clear();
    ++input().discards;
}

std::size_t InputSystem::discardCount()
{
    return input().discards;
}

void InputSystem::resetForTests()
{
    // Replaces both the queue and the counter with fresh values.
    input() = {};
}

} // namespace platform::appkit
