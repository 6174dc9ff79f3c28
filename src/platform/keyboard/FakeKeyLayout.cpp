/*
 * Provides fixed tables from virtual keys to text. us() builds a US-style map, germanStyle() edits
 * a copy of it, and translate() looks keys up. setKey treats empty text as removal. Keys given no
 * text, such as the ones germanStyle clears, therefore translate to nullopt rather than to an
 * empty string.
 */
#include "platform/keyboard/FakeKeyLayout.h"

#include "platform/keyboard/MacVirtualKeys.h"

namespace platform::keyboard {

FakeKeyLayout::FakeKeyLayout(std::map<std::uint32_t, std::u16string> keys) : m_keys(std::move(keys)) {}

FakeKeyLayout FakeKeyLayout::us()
{
    namespace vk = MacVirtualKeys;
    const char* const letters = "asdfhgzxcv";
    std::map<std::uint32_t, std::u16string> keys;
    // Virtual keys 0 through 9 take the letters of the string in order, so key 0 gives "a" and key
    // 9 gives "v".
    for (std::uint32_t vkey = 0; vkey < 10; ++vkey)
        keys[vkey] = std::u16string(1, static_cast<char16_t>(letters[vkey]));
    const std::pair<std::uint32_t, const char16_t*> rest[] = {
        {vk::kB, u"b"},          {vk::kQ, u"q"},     {vk::kW, u"w"},          {vk::kE, u"e"},
        {vk::kR, u"r"},          {vk::kY, u"y"},     {vk::kT, u"t"},          {vk::k1, u"1"},
        {vk::k2, u"2"},          {vk::k3, u"3"},     {vk::k4, u"4"},          {vk::k6, u"6"},
        {vk::k5, u"5"},          {vk::kEqual, u"="}, {vk::k9, u"9"},          {vk::k7, u"7"},
        {vk::kMinus, u"-"},      {vk::k8, u"8"},     {vk::k0, u"0"},          {vk::kRightBracket, u"]"},
        {vk::kO, u"o"},          {vk::kU, u"u"},     {vk::kLeftBracket, u"["}, {vk::kI, u"i"},
        {vk::kP, u"p"},          {vk::kL, u"l"},     {vk::kJ, u"j"},          {vk::kQuote, u"'"},
        {vk::kK, u"k"},          {vk::kSemicolon, u";"}, {vk::kBackslash, u"\\"}, {vk::kComma, u","},
        {vk::kSlash, u"/"},      {vk::kN, u"n"},     {vk::kM, u"m"},          {vk::kPeriod, u"."},
        {vk::kGrave, u"`"},      {vk::kIsoSection, u"<"}, {vk::kSpace, u" "},
        // Keys that give control characters on every layout.
        {vk::kReturn, u"\r"},    {vk::kTab, u"\t"},  {vk::kEscape, u"\x1b"},  {vk::kDelete, u"\x08"},
    };
    // For a key that appears again, the later entry replaces the earlier one.
    for (const auto& [vkey, text] : rest)
        keys[vkey] = text;
    return FakeKeyLayout(std::move(keys));
}

FakeKeyLayout FakeKeyLayout::germanStyle()
{
    namespace vk = MacVirtualKeys;
    // Starts from the US map and overrides only the keys that differ. The Y and Z keys swap their
    // letters.
    FakeKeyLayout layout = us();
    layout.setKey(vk::kY, u"z");
    layout.setKey(vk::kZ, u"y");
    layout.setKey(vk::kMinus, u"\u00DF");       // ß
    // Empty text removes the key through setKey, so translate(kEqual) returns nullopt. The same
    // holds for kGrave below.
    layout.setKey(vk::kEqual, u"");             // dead acute
    layout.setKey(vk::kGrave, u"");             // dead circumflex
    layout.setKey(vk::kLeftBracket, u"\u00FC"); // ü
    layout.setKey(vk::kRightBracket, u"+");
    layout.setKey(vk::kSemicolon, u"\u00F6");   // ö
    layout.setKey(vk::kQuote, u"\u00E4");       // ä
    layout.setKey(vk::kBackslash, u"#");
    layout.setKey(vk::kSlash, u"-");
    return layout;
}

std::optional<std::u16string> FakeKeyLayout::translate(std::uint32_t vkey) const
{
    const auto it = m_keys.find(vkey);
    // Unmapped keys give nullopt. A mapped key returns a copy of its text.
    if (it == m_keys.end())
        return std::nullopt;
    return it->second;
}

void FakeKeyLayout::setKey(std::uint32_t vkey, std::u16string text)
{
    if (text.empty())
        m_keys.erase(vkey);
    else
        m_keys[vkey] = std::move(text);
}

} // namespace platform::keyboard
