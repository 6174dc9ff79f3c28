#pragma once

#include "uia/KeyCode.h"

#include <array>
#include <cstdint>
#include <map>

namespace platform::keyboard {
class KeyLayout;
}

namespace Qor::UIA::DETAIL {

/// The tables from platform virtual key codes (macOS positions) to key codes and to
/// layout-independent scan codes, built once from fixed rows and the user's layout.
class Keys {
public:
    /// Builds the tables from platform::keyboard::currentKeyLayout(); later calls do
    /// nothing until deInit. Always true.
    static bool init();
    /// The same from a given layout (null: no layout data).
    static bool init(const platform::keyboard::KeyLayout* layout);
    /// Empties the reverse map and forgets that the tables are built, so the next init
    /// builds them all again.
    static void deInit();

    /// The key of `vkey`, with its scan code in `scan`; 0 and scan 0 for an unknown key or
    /// a code of 256 or more.
    static KeyCode macOSToUIA(std::uint32_t vkey, std::uint32_t& scan);
    /// The virtual key code first entered for `key`, or false.
    static bool uiaToMacOS(KeyCode key, std::uint32_t& vkey);

    [[nodiscard]] static bool isInit() { return s_bInit; }
    [[nodiscard]] static const std::map<KeyCode, std::uint32_t>& reverseMap() { return s_UIAToVKey; }

private:
    static std::array<std::uint32_t, 256> s_VKeyToUIA;
    static std::array<std::uint32_t, 256> s_VKeyToUIAScan;
    static std::map<KeyCode, std::uint32_t> s_UIAToVKey;
    static bool s_bInit;
};

} // namespace Qor::UIA::DETAIL
