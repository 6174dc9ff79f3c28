#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/objc/Types.h"

#include <climits>
#include <string>
#include <vector>

namespace platform::appkit {

/// The input system behind interpretKeyEvents:: it reads a key-down and always answers
/// through one method of the text-input client:
/// - editing keys through doCommandBySelector: (moveLeft:, moveLeftAndModifySelection:, ...
///   moveToLeftEndOfLine: for Home, moveToRightEndOfLine: for End, deleteForward:,
///   deleteBackward:, insertNewline:, insertTab:, insertBacktab:, cancelOperation:,
///   pageUp:, pageDown:);
/// - printable characters without Command or Control through
///   insertText:replacementRange: (const cf::String*, NSRange);
/// - anything else as doCommandBySelector: with noop:.
/// Marked text (a composition) happens only when a test scripts it. The string arguments
/// are released after the call; a client keeps what it retains.
class InputSystem {
public:
    /// NSNotFound, the location of "no range".
    static constexpr foundation::NSUInteger kNotFound = static_cast<foundation::NSUInteger>(LONG_MAX);

    struct CompositionStep {
        enum class Kind : std::uint8_t {
            Mark,   ///< setMarkedText:selectedRange:replacementRange: with the text
            Commit, ///< insertText:replacementRange: with the text
            Unmark, ///< unmarkText
        };
        Kind kind = Kind::Mark;
        std::u16string text;
        foundation::NSRange selectedRange;
    };

    /// What interpretKeyEvents: does with one key-down event for `client`.
    static void interpretKeyEvent(objc::id client, objc::id event);
    /// The next key-downs each run one step instead of the binding table, in order.
    static void scriptComposition(std::vector<CompositionStep> steps);
    /// The input context's discardMarkedText: drops what is left of a scripted composition.
    static void discardMarkedText();
    [[nodiscard]] static std::size_t discardCount();
    static void resetForTests();
};

} // namespace platform::appkit
