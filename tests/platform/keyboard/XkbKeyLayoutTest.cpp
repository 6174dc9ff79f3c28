/*
 * Tests keyboard layout translation from Mac virtual key codes to characters. XkbKeyLayout
 * compiles a real XKB keymap from rules, model, layout, variant and options names and gives the
 * first-level character at each key position. The fake layouts must agree with the compiled ones
 * on every character key. Also tested: reading names from a keyboard defaults file, mapping
 * between virtual keys and XKB key names, and mapping X11 modifier state to Mac modifier flags.
 */
#include "platform/keyboard/FakeKeyLayout.h"
#include "platform/keyboard/MacVirtualKeys.h"
#include "platform/keyboard/ModifierFlags.h"
#include "platform/keyboard/XkbKeyLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using platform::keyboard::FakeKeyLayout;
using platform::keyboard::XkbKeyLayout;
namespace vk = platform::keyboard::MacVirtualKeys;
namespace mf = platform::keyboard::ModifierFlags;

// Compiles with evdev rules, the pc105 model, the given layout and an empty variant and options;
// an unknown layout gives null.
std::unique_ptr<XkbKeyLayout> compiled(const char* layout)
{
    return XkbKeyLayout::fromNames({"evdev", "pc105", layout, "", ""});
}

TEST(XkbKeyLayout, CompiledKeymapsGiveTheFirstLevelOfEachPosition)
{
    const auto us = compiled("us");
    const auto de = compiled("de");
    ASSERT_TRUE(us);
    ASSERT_TRUE(de);
    struct tCase {
        std::uint32_t vkey;
        std::optional<std::u16string> us;
        std::optional<std::u16string> de;
    };
    // Dead keys, modifiers, function keys and codes without a PC key all give nullopt, not an
    // empty string.
    const tCase cases[] = {
        {vk::kA, u"a", u"a"},
        {vk::kZ, u"z", u"y"},
        {vk::kY, u"y", u"z"},
        {vk::kMinus, u"-", u"\u00DF"},
        {vk::kEqual, u"=", std::nullopt}, // dead acute
        {vk::kGrave, u"`", std::nullopt}, // dead circumflex
        {vk::kIsoSection, u"<", u"<"},
        {vk::kSemicolon, u";", u"\u00F6"},
        {vk::kSpace, u" ", u" "},
        {vk::kShift, std::nullopt, std::nullopt},
        {vk::kF1, std::nullopt, std::nullopt},
        {52, std::nullopt, std::nullopt}, // no PC key there
        {1000, std::nullopt, std::nullopt},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.vkey);
        EXPECT_EQ(us->translate(c.vkey), c.us);
        EXPECT_EQ(de->translate(c.vkey), c.de);
    }
}

TEST(XkbKeyLayout, TheFakeLayoutsAgreeWithTheCompiledOnesOnEveryCharacterKey)
{
    const std::pair<FakeKeyLayout, std::unique_ptr<XkbKeyLayout>> pairs[] = {
        {FakeKeyLayout::us(), compiled("us")},
        {FakeKeyLayout::germanStyle(), compiled("de")},
    };
    for (const auto& [fake, real] : pairs) {
        ASSERT_TRUE(real);
        // Codes 0 to 50 are checked, and every one of them must match, whether or not it has a
        // character.
        for (std::uint32_t vkey = 0; vkey < 51; ++vkey) {
            SCOPED_TRACE(vkey);
            EXPECT_EQ(fake.translate(vkey), real->translate(vkey));
        }
    }
}

TEST(XkbKeyLayout, AnUnknownLayoutGivesNoLayout)
{
    EXPECT_FALSE(compiled("no-such-layout"));
}

TEST(XkbKeyLayout, KeyboardDefaultsFileFillsTheNames)
{
    XkbKeyLayout::tNames names;
    // Values may use double or single quotes, or be empty. Comments and unknown keys such as
    // BACKSPACE are skipped, and rules stays empty because the file never sets it.
    platform::keyboard::readKeyboardDefaults(
        "# comment\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"de\"\nXKBVARIANT='nodeadkeys'\nXKBOPTIONS=\"\"\nBACKSPACE=\"guess\"\n",
        names);
    EXPECT_EQ(names.model, "pc105");
    EXPECT_EQ(names.layout, "de");
    EXPECT_EQ(names.variant, "nodeadkeys");
    EXPECT_EQ(names.options, "");
    EXPECT_EQ(names.rules, "");
}

TEST(MacVirtualKeys, KeyNamesMapBothWays)
{
    // Every code that has an XKB name must map back to the same code; codes without a name are
    // skipped.
    for (std::uint32_t vkey = 0; vkey < 256; ++vkey) {
        const std::string_view name = vk::xkbKeyName(vkey);
        if (!name.empty()) {
            EXPECT_EQ(vk::fromXkbKeyName(name), vkey) << name;
        }
    }
    EXPECT_EQ(vk::xkbKeyName(vk::kGrave), "TLDE");
    EXPECT_EQ(vk::xkbKeyName(vk::kIsoSection), "LSGT");
    EXPECT_EQ(vk::fromXkbKeyName("AC01"), vk::kA);
    EXPECT_EQ(vk::fromXkbKeyName("NOPE"), std::nullopt);
}

TEST(ModifierFlags, LinuxModifiersMapCtrlToCommandSuperToControlAltToOption)
{
    // Bit 2 (X11 Control) becomes Command, bit 6 (Super) becomes Control, and bit 3 (Alt) becomes
    // Option. Bit 4 is dropped, and combined bits map one by one.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0},
        {1u << 0, mf::kShift},
        {1u << 1, mf::kCapsLock},
        {1u << 2, mf::kCommand},
        {1u << 3, mf::kOption},
        {1u << 6, mf::kControl},
        {1u << 4, 0}, // Num Lock is no modifier
        {(1u << 0) | (1u << 3), mf::kShift | mf::kOption},
    };
    for (const auto& [state, flags] : cases)
        EXPECT_EQ(mf::fromX11State(state), flags) << state;
}

} // namespace
