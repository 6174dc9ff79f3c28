#include "uia/Keys.h"

#include "gp/StringUtil.h"
#include "platform/keyboard/KeyLayout.h"

#include <utility>

namespace Qor::UIA::DETAIL {

std::array<std::uint32_t, 256> Keys::s_VKeyToUIA{};
std::array<std::uint32_t, 256> Keys::s_VKeyToUIAScan{};
std::map<KeyCode, std::uint32_t> Keys::s_UIAToVKey;
bool Keys::s_bInit = false;

namespace {

// Virtual key code and key; the key is its own scan code.
constexpr std::pair<std::uint32_t, KeyCode> kFixedRows[] = {
    {53, kKeyEscape}, {51, kKeyBackspace}, {48, kKeyTab}, {36, kKeyReturn}, {117, kKeyDelete},
    {115, kKeyHome}, {119, kKeyEnd}, {116, kKeyPageUp}, {121, kKeyPageDown}, {71, kKeyClear},
    {126, kKeyUp}, {125, kKeyDown}, {123, kKeyLeft}, {124, kKeyRight},
    // keypad; its decimal key gives ','
    {75, 0x80002F}, {67, 0x80002A}, {78, 0x80002D}, {69, 0x80002B}, {65, 0x80002C}, {76, 0x800005},
    {81, 0x80003D}, {82, 0x800030}, {83, 0x800031}, {84, 0x800032}, {85, 0x800033}, {86, 0x800034},
    {87, 0x800035}, {88, 0x800036}, {89, 0x800037}, {91, 0x800038}, {92, 0x800039},
    // digits
    {29, 0x30}, {18, 0x31}, {19, 0x32}, {20, 0x33}, {21, 0x34}, {23, 0x35}, {22, 0x36}, {26, 0x37},
    {28, 0x38}, {25, 0x39},
    // function keys
    {122, 0x10001}, {120, 0x10002}, {99, 0x10003}, {118, 0x10004}, {96, 0x10005}, {97, 0x10006},
    {98, 0x10007}, {100, 0x10008}, {101, 0x10009}, {109, 0x1000A}, {103, 0x1000B}, {111, 0x1000C},
};

// Virtual key code and the character at that position on a US keyboard.
constexpr std::pair<std::uint32_t, std::uint32_t> kScanRows[] = {
    {0, 0x41},  {1, 0x53},  {2, 0x44},  {3, 0x46},  {4, 0x48},  {5, 0x47},  {6, 0x5A},  {7, 0x58},
    {8, 0x43},  {9, 0x56},  {10, 0x7E}, {11, 0x42}, {12, 0x51}, {13, 0x57}, {14, 0x45}, {15, 0x52},
    {16, 0x59}, {17, 0x54}, {24, 0x3D}, {27, 0x2D}, {30, 0x5D}, {31, 0x4F}, {32, 0x55}, {33, 0x5B},
    {34, 0x49}, {35, 0x50}, {37, 0x4C}, {38, 0x4A}, {39, 0x22}, {40, 0x4B}, {41, 0x3B}, {42, 0x5C},
    {43, 0x2C}, {44, 0x2F}, {45, 0x4E}, {46, 0x4D}, {47, 0x2E}, {49, 0x20},
};

// The upper-case form of one UTF-16 unit, or the unit itself when upper-casing would not
// give exactly one unit (a key is one character; "ß" stays "ß" rather than becoming "S").
char16_t capitalised(char16_t unit)
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return unit;
    const char32_t upper = GP::DETAIL::toUpperCodePoint(unit);
    if (upper == 0 || upper > 0xFFFF || (upper >= 0xD800 && upper <= 0xDFFF))
        return unit;
    return static_cast<char16_t>(upper);
}

} // namespace

bool Keys::init()
{
    if (s_bInit)
        return true;
    const std::unique_ptr<platform::keyboard::KeyLayout> layout = platform::keyboard::currentKeyLayout();
    return init(layout.get());
}

bool Keys::init(const platform::keyboard::KeyLayout* layout)
{
    if (s_bInit)
        return true;
    s_VKeyToUIA.fill(0);
    s_VKeyToUIAScan.fill(0);
    s_UIAToVKey.clear();
    for (const auto& [vkey, key] : kFixedRows) {
        s_VKeyToUIA[vkey] = key;
        s_VKeyToUIAScan[vkey] = key;
        s_UIAToVKey.emplace(key, vkey);
    }
    for (const auto& [vkey, scan] : kScanRows)
        s_VKeyToUIAScan[vkey] = scan;
    if (layout) {
        for (std::uint32_t vkey = 0; vkey < 128; ++vkey) {
            if (s_VKeyToUIA[vkey] != 0)
                continue;
            const std::optional<std::u16string> text = layout->translate(vkey);
            if (!text || text->size() != 1 || (*text)[0] < 32)
                continue;
            const KeyCode key = capitalised((*text)[0]);
            s_VKeyToUIA[vkey] = key;
            s_UIAToVKey.emplace(key, vkey); // the first position of a character is kept
        }
    }
    s_bInit = true;
    return true;
}

void Keys::deInit()
{
    s_UIAToVKey.clear();
    s_bInit = false;
}

KeyCode Keys::macOSToUIA(std::uint32_t vkey, std::uint32_t& scan)
{
    if (vkey >= s_VKeyToUIA.size()) {
        scan = 0;
        return 0;
    }
    scan = s_VKeyToUIAScan[vkey];
    return s_VKeyToUIA[vkey];
}

bool Keys::uiaToMacOS(KeyCode key, std::uint32_t& vkey)
{
    const auto it = s_UIAToVKey.find(key);
    if (it == s_UIAToVKey.end())
        return false;
    vkey = it->second;
    return true;
}

} // namespace Qor::UIA::DETAIL
