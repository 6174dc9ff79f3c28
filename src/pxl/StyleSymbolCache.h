#pragma once

#include "gp/symbol.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace Qor::PXL {

/// The symbols of the names of one text. A sheet repeats a few names many times: a lookup here
/// takes no lock and hashes only the few bytes of the name, where the intern table would do
/// both for every occurrence.
class StyleSymbolCache {
public:
    /// The symbol of these bytes, the empty symbol for none. The bytes are kept by reference:
    /// they must stay until `clear`. A copy: a later lookup may grow the table and move its slots.
    [[nodiscard]] qor::symbol get(std::string_view text);
    void clear();

private:
    struct tSlot {
        std::string_view text;
        qor::symbol symbol;
        std::size_t hash = 0;
        bool used = false;
    };
    /// A name not met before.
    qor::symbol add(std::string_view text, std::size_t hash);
    void grow();

    std::vector<tSlot> m_slots;
    std::size_t m_used = 0;
};

} // namespace Qor::PXL
