#pragma once

#include "platform/keyboard/KeyLayout.h"

#include <cstdint>
#include <map>
#include <string>

namespace platform::keyboard {

/// A layout from a table of virtual key codes and their texts, for tests and the headless
/// backend. Keys missing from the table give nothing.
class FakeKeyLayout final : public KeyLayout {
public:
    explicit FakeKeyLayout(std::map<std::uint32_t, std::u16string> keys);

    /// A US keyboard: the letters, digits and punctuation of an ANSI keyboard in lower case.
    [[nodiscard]] static FakeKeyLayout us();
    /// A German-style keyboard: Y and Z exchanged, umlauts, "ß" on the key right of 0, dead
    /// keys left of 1 and right of "ß", "<" on the extra ISO key.
    [[nodiscard]] static FakeKeyLayout germanStyle();

    [[nodiscard]] std::optional<std::u16string> translate(std::uint32_t vkey) const override;

    /// Changes one key (an empty text removes it).
    void setKey(std::uint32_t vkey, std::u16string text);

private:
    std::map<std::uint32_t, std::u16string> m_keys;
};

} // namespace platform::keyboard
