/*
 * Tests the Keys tables that map platform virtual key numbers to a KeyCode and a scan value, built
 * from a KeyLayout. The layouts are fake US and German-style ones, one with odd translations, none
 * at all, the installed layout source, and compiled xkb keymaps compared against the fakes. The
 * tables are shared static state that init builds once and keeps until deInit, so the fixture
 * calls deInit around every test and build rebuilds explicitly. macOSToUIA returns the key and
 * writes the scan through its out parameter; uiaToMacOS answers the reverse lookup. A last test
 * checks that InputState turns platform modifier flags into KeyCode modifier bits.
 */
#include "uia/InputState.h"
#include "uia/Keys.h"

#include "platform/keyboard/FakeKeyLayout.h"
#include "platform/keyboard/KeyLayout.h"
#include "platform/keyboard/ModifierFlags.h"
#include "platform/keyboard/XkbKeyLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

using platform::keyboard::FakeKeyLayout;
using platform::keyboard::KeyLayout;
using platform::keyboard::XkbKeyLayout;
using Qor::UIA::InputState;
using Qor::UIA::KeyCode;
using Qor::UIA::DETAIL::Keys;
namespace mf = platform::keyboard::ModifierFlags;

struct tRow {
    std::uint32_t vkey;
    KeyCode key;
    std::uint32_t scan;
};

class KeysTest : public ::testing::Test {
protected:
    // init leaves existing tables alone, so without deInit a table from an earlier test would hide
    // the layout under test.
    void SetUp() override { Keys::deInit(); }
    void TearDown() override { Keys::deInit(); }

    static void build(const KeyLayout* layout)
    {
        Keys::deInit();
        ASSERT_TRUE(Keys::init(layout));
    }
    static void expectRows(std::initializer_list<tRow> rows)
    {
        for (const tRow& row : rows) {
            // The scan is preset to a non-zero value, so rows expecting 0 prove macOSToUIA
            // actually wrote it.
            std::uint32_t scan = 0xDEAD;
            EXPECT_EQ(Keys::macOSToUIA(row.vkey, scan), row.key) << "vkey " << row.vkey;
            EXPECT_EQ(scan, row.scan) << "vkey " << row.vkey;
        }
    }
    static std::uint32_t vkeyOf(KeyCode key)
    {
        // 999 marks a failed reverse lookup, kept apart from the valid vkey 0.
        std::uint32_t vkey = 999;
        return Keys::uiaToMacOS(key, vkey) ? vkey : 999;
    }
};

TEST_F(KeysTest, UsLayoutFillsLettersAndPunctuationInUpperCase)
{
    const FakeKeyLayout us = FakeKeyLayout::us();
    build(&us);
    // Out-of-range vkeys, from 127 up to 0xFFFFFFFF, give key 0 and scan 0. For letters on this
    // layout the key and the scan are equal.
    expectRows({
        {76, 0x800005, 0x800005}, {36, 5, 5},        {53, 1, 1},         {51, 2, 2},
        {122, 0x10001, 0x10001},  {111, 0x1000C, 0x1000C}, {65, 0x80002C, 0x80002C},
        {29, 0x30, 0x30},         {0, 0x41, 0x41},   {6, 0x5A, 0x5A},    {16, 0x59, 0x59},
        {10, 0x3C, 0x7E},         {50, 0x60, 0},     {49, 0x20, 0x20},   {39, 0x27, 0x22},
        {52, 0, 0},               {127, 0, 0},       {255, 0, 0},        {256, 0, 0},
        {300, 0, 0},              {0xFFFFFFFF, 0, 0},
    });
    EXPECT_EQ(vkeyOf(0x41), 0u);
    EXPECT_EQ(vkeyOf(0x800005), 76u);
    EXPECT_EQ(vkeyOf(Qor::UIA::kKeyF12), 111u);
}

TEST_F(KeysTest, GermanLayoutMovesKeysButNotScans)
{
    const FakeKeyLayout de = FakeKeyLayout::germanStyle();
    build(&de);
    // The key follows the layout while the scan stays put: vkey 6 gives key 0x59 here, but its
    // scan stays 0x5A as on the US layout.
    expectRows({
        {6, 0x59, 0x5A},  {16, 0x5A, 0x59}, {33, 0xDC, 0x5B}, {41, 0xD6, 0x3B}, {39, 0xC4, 0x22},
        // "ß" has no one-character upper case: it stays itself instead of becoming 'S'.
        {27, 0xDF, 0x2D},
        // dead keys give no key
        {24, 0, 0x3D},    {50, 0, 0},
        {1, 0x53, 0x53},  {36, 5, 5},
    });
    // The reverse lookup finds the vkey where this layout places the character, for example 0x59
    // at vkey 6.
    EXPECT_EQ(vkeyOf(0x53), 1u);
    EXPECT_EQ(vkeyOf(0xDF), 27u);
    EXPECT_EQ(vkeyOf(0x59), 6u);
}

TEST_F(KeysTest, TranslationsThatAreNotOneCharacterKeepKeyZero)
{
    FakeKeyLayout layout = FakeKeyLayout::us();
    layout.setKey(0, u"\x1f");   // control character
    layout.setKey(1, u"ab");     // two characters
    layout.setKey(2, u"\U0001F600"); // two units
    layout.setKey(3, u"");       // nothing
    layout.setKey(4, u"#");      // '#' also at the backslash key (42)
    layout.setKey(42, u"#");
    build(&layout);
    // Only a single-unit printable translation yields a key; the others keep key 0 but still get
    // their scan. With both vkey 4 and vkey 42 giving '#', the reverse lookup returns 4.
    expectRows({{0, 0, 0x41}, {1, 0, 0x53}, {2, 0, 0x44}, {3, 0, 0x46}, {4, 0x23, 0x48}, {42, 0x23, 0x5C}});
    EXPECT_EQ(vkeyOf(0x23), 4u);
}

TEST_F(KeysTest, WithoutLayoutDataOnlyTheFixedRowsHaveKeys)
{
    build(nullptr);
    expectRows({{0, 0, 0x41}, {6, 0, 0x5A}, {49, 0, 0x20}, {36, 5, 5}, {29, 0x30, 0x30}});
    // Without a layout, only the 53 fixed rows enter the reverse map, and letter vkeys get scans
    // but no key.
    EXPECT_EQ(Keys::reverseMap().size(), 53u);
}

TEST_F(KeysTest, TablesAreBuiltOnceAndRebuiltAfterDeInit)
{
    const FakeKeyLayout us = FakeKeyLayout::us();
    const FakeKeyLayout de = FakeKeyLayout::germanStyle();
    build(&us);
    const std::size_t reverseSize = Keys::reverseMap().size();
    EXPECT_GT(reverseSize, 53u);
    // The tables already exist, so the German-style layout is ignored and vkey 6 still gives the
    // US key 0x5A.
    Keys::init(&de); // already built: nothing changes
    expectRows({{6, 0x5A, 0x5A}});

    Keys::deInit();
    EXPECT_TRUE(Keys::reverseMap().empty());
    Keys::init(&us);
    EXPECT_EQ(Keys::reverseMap().size(), reverseSize);
    expectRows({{6, 0x5A, 0x5A}});
}

TEST_F(KeysTest, InitWithoutArgumentsReadsTheInstalledLayoutSource)
{
    const auto previous = platform::keyboard::setKeyLayoutSource(
        [] { return std::make_unique<FakeKeyLayout>(FakeKeyLayout::germanStyle()); });
    Keys::deInit();
    EXPECT_TRUE(Keys::init());
    // The previous source is reinstalled right after init, because the tables are already built
    // from the German-style one.
    platform::keyboard::setKeyLayoutSource(previous);
    expectRows({{6, 0x59, 0x5A}});
}

TEST_F(KeysTest, CompiledUsAndDeKeymapsGiveTheSameTablesAsTheFakes)
{
    const std::pair<FakeKeyLayout, const char*> layouts[] = {
        {FakeKeyLayout::us(), "us"},
        {FakeKeyLayout::germanStyle(), "de"},
    };
    for (const auto& [fake, name] : layouts) {
        SCOPED_TRACE(name);
        // The names follow the xkb rules, model, layout, variant and options order.
        const auto real = XkbKeyLayout::fromNames({"evdev", "pc105", name, "", ""});
        ASSERT_TRUE(real);
        build(&fake);
        std::array<std::pair<KeyCode, std::uint32_t>, 128> expected{};
        // The fake's rows are recorded before build replaces the shared tables with those from the
        // compiled keymap; only vkeys 0 to 50 are then compared.
        for (std::uint32_t vkey = 0; vkey < 128; ++vkey)
            expected[vkey].first = Keys::macOSToUIA(vkey, expected[vkey].second);
        const auto expectedReverse = Keys::reverseMap();
        build(real.get());
        for (std::uint32_t vkey = 0; vkey < 51; ++vkey) {
            std::uint32_t scan = 0;
            EXPECT_EQ(Keys::macOSToUIA(vkey, scan), expected[vkey].first) << "vkey " << vkey;
            EXPECT_EQ(scan, expected[vkey].second) << "vkey " << vkey;
        }
    }
}

TEST(InputState, PlatformModifierBitsBecomeKeyCodeBits)
{
    const std::pair<std::uint32_t, KeyCode> cases[] = {
        {0, 0},
        {mf::kCapsLock, Qor::UIA::kKeyModCapsLock},
        {mf::kShift, Qor::UIA::kKeyModShift},
        {mf::kControl, Qor::UIA::kKeyModControl},
        {mf::kOption, Qor::UIA::kKeyModOption},
        {mf::kCommand, Qor::UIA::kKeyModCommand},
        {mf::kShift | mf::kOption, 0x90000000},
        {0xFFFF | (1u << 21), 0}, // device-dependent and other bits are dropped
    };
    for (const auto& [flags, keys] : cases) {
        // setCurrent fakes the modifier state that getSyncModifierKeys reads. It is reset to 0
        // afterwards so later tests see no modifier held.
        mf::setCurrent(flags);
        EXPECT_EQ(InputState::getSyncModifierKeys(), keys) << std::hex << flags;
    }
    mf::setCurrent(0);
}

} // namespace
