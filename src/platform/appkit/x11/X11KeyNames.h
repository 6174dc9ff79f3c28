#pragma once

#include <string>
#include <string_view>
#include <vector>

struct _XDisplay;

namespace platform::appkit::x11 {

/// The server's XKB key names ("AC01", "RTRN", "LCTL") by X key code.
class X11KeyNames {
public:
    /// Reads the names from the server's keyboard; empty when it has no XKB.
    explicit X11KeyNames(_XDisplay* display);

    /// The name of a key code; empty for a code without one.
    [[nodiscard]] std::string_view nameOf(unsigned keyCode) const;
    /// The key code with that name; 0 when none.
    [[nodiscard]] unsigned keyCodeOf(std::string_view name) const;

private:
    std::vector<std::string> m_names; ///< by key code
};

} // namespace platform::appkit::x11
