// The server's keyboard layout as xkbcommon-x11 reads it, followed when the session changes
// it (setxkbmap on the test's server): the characters of a key with and without Shift, and
// Ctrl on the key labelled Q sends the quit whatever position it has.
#include "X11Fixture.h"

#include "platform/appkit/KeyboardMapping.h"
#include "platform/appkit/x11/X11KeyLayout.h"

#include <cstdlib>
#include <string>

namespace gui_test {
namespace {

using platform::appkit::keyboardMapper;

class X11KeyLayoutTest : public X11Test {
protected:
    void TearDown() override
    {
        static_cast<void>(std::system("setxkbmap us"));
        X11Test::TearDown();
    }
    /// The characters the backend's mapper gives a key named by its XKB name.
    static std::string characters(const char* name, unsigned raw)
    {
        const auto key = keyboardMapper()->translate(name, raw);
        std::string out;
        if (key)
            for (char16_t c : key->characters)
                out += c < 0x80 ? char(c) : '?';
        return key ? out : "<none>";
    }
};

TEST_F(X11KeyLayoutTest, KeysGiveTheServersLayoutAtTheLevelOfTheirModifiers)
{
    backend().installServerKeymap();
    struct Row {
        const char* layout;
        const char* ac01;      // the key right of Caps Lock
        const char* ac01Shift;
        const char* ae01;      // the key of 1
        const char* ae01Shift;
    };
    const Row rows[] = {
        {"us", "a", "A", "1", "!"},
        {"fr", "q", "Q", "&", "1"},
        {"de", "a", "A", "1", "!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layout);
        ASSERT_EQ(std::system((std::string("setxkbmap ") + row.layout).c_str()), 0);
        // The server's notice reaches the backend, which reads the keymap again.
        EXPECT_TRUE(pumpUntil([&] { return characters("AC01", 0) == row.ac01 && characters("AE01", 0) == row.ae01; }))
            << characters("AC01", 0) << " " << characters("AE01", 0);
        EXPECT_EQ(characters("AC01", RawModifier::Shift), row.ac01Shift);
        EXPECT_EQ(characters("AE01", RawModifier::Shift), row.ae01Shift);
    }
}

TEST_F(X11KeyLayoutTest, CtrlOnTheKeyLabelledQSendsTheQuitOnAnAzertyServer)
{
    backend().installServerKeymap();
    ASSERT_EQ(std::system("setxkbmap fr"), 0);
    ASSERT_TRUE(pumpUntil([] { return characters("AC01", 0) == "q"; }));
    installMainMenu();
    objc::StrongRef window = showWindow({{200, 200}, {160, 120}});
    const unsigned long xid = backend().xWindow(Window::windowNumber(window.get()));
    ASSERT_TRUE(pumpUntilFocused(xid));
    EXPECT_EQ(characters("AD01", 0), "a") << "the key at the US Q is labelled A here";
    trace().clear();
    key("LCTL", true);
    key("AC01", true); // labelled Q
    key("AC01", false);
    key("LCTL", false);
    ASSERT_TRUE(pumpUntil([] { return !trace().empty(); }));
    EXPECT_EQ(trace(), std::vector<std::string>{"clicked " + std::to_string(kQuit)});
    Window::close(window.get());
}

} // namespace
} // namespace gui_test
