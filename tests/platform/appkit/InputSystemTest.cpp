/*
 * Checks the text input system, cursor handling, display-backend choice, file panels and the
 * layout-based keyboard mapper. key() builds a KeyDown event record and sends interpretKeyEvents:
 * straight to the recording client view, without going through the dispatcher. Each key must then
 * produce exactly one client call: text insertion, marked text, or a command selector. Other tests
 * go through the display backend or the file-panel script and check what those components
 * recorded. The display-choice and mapper tests swap global settings and restore them at the end.
 */
#include "RecordingView.h"

#include "platform/appkit/Cursor.h"
#include "platform/appkit/Image.h"

namespace appkit_test {
namespace {

class InputSystemTest : public AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        m_view = objc::StrongRef::adopt(makeView("client", {{0, 0}, {10, 10}}));
    }
    // Characters with and without modifiers are set the same, so only the flags change how a key
    // is read.
    void key(const std::u16string& chars, NSUInteger flags = 0)
    {
        EventRecord e;
        e.type = EventType::KeyDown;
        e.characters = chars;
        e.charactersIgnoringModifiers = chars;
        e.modifierFlags = flags;
        objc::send<void>(m_view.get(), objc::selector("interpretKeyEvents:"), Event::create(e));
    }
    objc::StrongRef m_view;
};

TEST_F(InputSystemTest, EveryKeyIsAnsweredThroughOneClientMethod)
{
    struct Case {
        std::u16string chars;
        NSUInteger flags;
        std::string expected;
    };
    // The trace prints text as decimal UTF-16 code units, so the emoji shows as its surrogate
    // pair, 55357 and 56832.
    const Case cases[] = {
        {u"a", 0, "client insertText:replacementRange: a"},
        {u"\U0001F600", 0, "client insertText:replacementRange: U+55357U+56832"},
        {u"a", EventModifierFlags::Command, "client doCommandBySelector: noop:"},
        {u"a", EventModifierFlags::Control, "client doCommandBySelector: noop:"},
        {u"\uF702", 0, "client doCommandBySelector: moveLeft:"},
        {u"\uF702", EventModifierFlags::Shift, "client doCommandBySelector: moveLeftAndModifySelection:"},
        {u"\uF729", 0, "client doCommandBySelector: moveToLeftEndOfLine:"},
        {u"\uF72B", EventModifierFlags::Shift, "client doCommandBySelector: moveToRightEndOfLineAndModifySelection:"},
        {u"\uF728", 0, "client doCommandBySelector: deleteForward:"},
        {u"\x7F", 0, "client doCommandBySelector: deleteBackward:"},
        {u"\r", 0, "client doCommandBySelector: insertNewline:"},
        {u"\x1B", 0, "client doCommandBySelector: cancelOperation:"},
        {u"\uF708", 0, "client doCommandBySelector: noop:"}, // F5
        {u"", 0, "client doCommandBySelector: noop:"},       // a dead key
    };
    // Each case must give exactly one client call, which shows that every key is answered either
    // by insertText or by doCommandBySelector.
    for (const Case& c : cases) {
        trace().clear();
        key(c.chars, c.flags);
        EXPECT_EQ(trace(), (std::vector<std::string>{c.expected}));
    }
}

TEST_F(InputSystemTest, AScriptedCompositionMarksThenCommits)
{
    using Step = InputSystem::CompositionStep;
    // Each scripted step takes one key. The selected range's first number is what the trace prints
    // after "at", and the commit inserts U+304B (12363 in decimal).
    InputSystem::scriptComposition({{Step::Kind::Mark, u"k", {1, 0}}, {Step::Kind::Mark, u"ka", {2, 0}},
                                    {Step::Kind::Commit, u"\u304B", {}}});
    // Four keys against three steps: once the script is used up, the fourth k is inserted as
    // typed.
    for (int i = 0; i < 4; ++i)
        key(u"k");
    EXPECT_EQ(trace(), (std::vector<std::string>{"client setMarkedText:selectedRange:replacementRange: k at 1",
                                                 "client setMarkedText:selectedRange:replacementRange: ka at 2",
                                                 "client insertText:replacementRange: U+12363",
                                                 "client insertText:replacementRange: k"}));
    InputSystem::scriptComposition({{Step::Kind::Mark, u"x", {1, 0}}});
    // Discarding marked text also drops the unused scripted step, so y is then inserted as typed.
    InputSystem::discardMarkedText();
    trace().clear();
    key(u"y");
    EXPECT_EQ(trace(), (std::vector<std::string>{"client insertText:replacementRange: y"}));
}

TEST_F(InputSystemTest, CursorsReachTheDisplayBackend)
{
    Cursor::set(Cursor::IBeamCursor());
    objc::StrongRef image = objc::StrongRef::adopt(Image::create({2, 1}));
    // lockFocus makes the image the current graphics context, so fillRect draws into its pixel at
    // x 1.
    Image::lockFocus(image.get());
    GraphicsContext::current()->fillRect({{1, 0}, {1, 1}}, 0xFF00FF00u);
    Image::unlockFocus(image.get());
    // unlockFocus leaves no current context.
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    objc::StrongRef cursor = objc::StrongRef::adopt(Cursor::create(image.get(), {1, 0}));
    Cursor::set(cursor.get());
    // Setting nullptr sends nothing to the backend and keeps the current cursor, as the list of
    // two and the check of the current cursor show.
    Cursor::set(nullptr);
    ASSERT_EQ(display().cursors().size(), 2u);
    EXPECT_EQ(display().cursors()[0].name, "IBeam");
    EXPECT_EQ(display().cursors()[1].pixels, (std::vector<std::uint32_t>{0u, 0xFF00FF00u}));
    EXPECT_EQ(Cursor::current(), cursor.get());
    // Hides nest: two hides need two unhides before the cursor shows again.
    Cursor::hide();
    Cursor::hide();
    Cursor::unhide();
    EXPECT_TRUE(display().isCursorHidden()) << "hides nest";
    Cursor::unhide();
    EXPECT_FALSE(display().isCursorHidden());
    // The arrow cursor is set again so the shared current cursor does not stay on this test's
    // image.
    Cursor::set(Cursor::arrowCursor());
}

TEST(DisplayBackendChoice, TheSettingPicksTheBackend)
{
    struct Case {
        const char* qorDisplay;
        const char* display;
        DisplayChoiceError expected;
    };
    // The first argument is the backend setting and the second is the display name. An unset or
    // empty pair gives NoDisplay, "headless" works with or without a display, and any other name,
    // or only a display name, gives UnknownBackend.
    const Case cases[] = {
        {"headless", nullptr, DisplayChoiceError::None},
        {"headless", ":0", DisplayChoiceError::None},
        {nullptr, nullptr, DisplayChoiceError::NoDisplay},
        {"", "", DisplayChoiceError::NoDisplay},
        {nullptr, ":99", DisplayChoiceError::UnknownBackend}, // x11 is not in this build yet
        {"wayland", ":0", DisplayChoiceError::UnknownBackend},
    };
    for (const Case& c : cases) {
        // The backend is cleared first, so the check of displayBackend reflects only this case's
        // choice.
        setDisplayBackend(nullptr);
        EXPECT_EQ(chooseDisplayBackend(c.qorDisplay, c.display), c.expected)
            << (c.qorDisplay ? c.qorDisplay : "unset") << " / " << (c.display ? c.display : "unset");
        EXPECT_EQ(displayBackend() != nullptr, c.expected == DisplayChoiceError::None);
        EXPECT_STRNE(toString(c.expected), "unknown error");
    }
    // A registered factory that returns no backend makes the choice fail with BackendFailed rather
    // than UnknownBackend.
    registerDisplayBackend("failing", [] { return std::unique_ptr<DisplayBackend>(); });
    EXPECT_EQ(chooseDisplayBackend("failing", nullptr), DisplayChoiceError::BackendFailed);
    setDisplayBackend(nullptr);
}

} // namespace
} // namespace appkit_test

#include "platform/appkit/FilePanel.h"

namespace appkit_test {
namespace {

// Checks that a file panel answers with scripted results in order, and with cancel and no URL once
// the script is empty. Every run is recorded with its properties, whether or not an answer was
// scripted.
TEST(FilePanelTest, RunModalAnswersAsScriptedAndRecordsThePanel)
{
    FilePanel::resetForTests();
    FilePanel save(FilePanel::Kind::Save);
    save.properties().nameFieldValue = "log.txt";
    EXPECT_EQ(save.runModal(), FilePanel::kCancel) << "nothing scripted: cancel";
    EXPECT_TRUE(save.URL().empty());
    FilePanel::scriptAnswer({FilePanel::kOK, {"/home/u/log.txt"}});
    // The URL given with a cancel answer is not reported, as the empty URLs below show.
    FilePanel::scriptAnswer({FilePanel::kCancel, {"/ignored"}});
    EXPECT_EQ(save.runModal(), FilePanel::kOK);
    EXPECT_EQ(save.URL(), "/home/u/log.txt");
    EXPECT_EQ(save.runModal(), FilePanel::kCancel);
    EXPECT_TRUE(save.URLs().empty()) << "a cancelled panel chose nothing";
    // All three runs are recorded, including the first, unscripted one.
    ASSERT_EQ(FilePanel::shown().size(), 3u);
    EXPECT_EQ(FilePanel::shown()[0].nameFieldValue, "log.txt");
    FilePanel::resetForTests();
}

} // namespace
} // namespace appkit_test

#include "platform/keyboard/FakeKeyLayout.h"

namespace appkit_test {
namespace {

TEST(LayoutKeyboardMapperTest, KeysComeFromTheLayoutSeam)
{
    // The mapper below is built after the layout source is swapped, and the previous source is
    // restored at the end.
    auto previous = keyboard::setKeyLayoutSource(
        [] { return std::make_unique<keyboard::FakeKeyLayout>(keyboard::FakeKeyLayout::germanStyle()); });
    const LayoutKeyboardMapper mapper;
    struct Case {
        const char* name;
        unsigned modifiers;
        std::uint16_t keyCode;
        std::u16string characters, ignoring;
        bool modifierKey;
    };
    const Case cases[] = {
        {"AC01", 0, 0, u"a", u"a", false},
        {"AC01", RawModifier::Shift, 0, u"A", u"A", false},
        {"AC01", RawModifier::Super, 0, u"\x01", u"a", false},
        {"AD06", 0, 16, u"z", u"z", false},           // Y and Z exchanged
        {"AE11", 0, 27, u"\u00DF", u"\u00DF", false}, // the sharp s right of 0
        {"TAB", RawModifier::Shift, 48, u"\x19", u"\x19", false},
        {"FK05", 0, 96, u"\uF708", u"\uF708", false},
        {"LFSH", RawModifier::Shift, 56, u"", u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Super gives a control character in characters but the plain letter when modifiers are
        // ignored. The Shift key itself translates to empty text flagged as a modifier key.
        const auto key = mapper.translate(c.name, c.modifiers);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->keyCode, c.keyCode);
        EXPECT_EQ(key->characters, c.characters);
        EXPECT_EQ(key->charactersIgnoringModifiers, c.ignoring);
        EXPECT_EQ(key->bModifierKey, c.modifierKey);
    }
    // A name the layout does not know yields no key at all.
    EXPECT_FALSE(mapper.translate("NOPE", 0));
    keyboard::setKeyLayoutSource(previous);
}

} // namespace
} // namespace appkit_test
