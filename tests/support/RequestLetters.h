#pragma once

// The DFU requests of a simulated bus's transfer log, written compactly for road tests.

#include "platform/iokit/sim/SimTransfer.h"

#include <string>
#include <vector>

namespace testing_support {

/// The DFU requests of a transfer log in one letter each: I reset into DFU, X detach,
/// D data block, E end of download, S status, T state, A abort, O reset from DFU, C clear.
/// Each run of identical blocks (D and the status polls after it) is written (DS..)xN.
inline std::string requestLetters(const std::vector<platform::iokit::SimTransfer>& log)
{
    std::string letters;
    for (const platform::iokit::SimTransfer& t : log) {
        if ((t.setup.bmRequestType & 0x60) != 0x20)
            continue;  // standard requests: descriptors and strings
        switch (t.setup.bRequest) {
        case 0x00: letters += 'X'; break;
        case 0x01: letters += t.setup.wLength == 0 ? 'E' : 'D'; break;
        case 0x03: letters += 'S'; break;
        case 0x04: letters += 'C'; break;
        case 0x05: letters += 'T'; break;
        case 0x06: letters += 'A'; break;
        case 0xF2: letters += 'I'; break;
        case 0xF3: letters += 'O'; break;
        default: letters += '?'; break;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < letters.size();) {
        if (letters[i] != 'D') {
            out += letters[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < letters.size() && letters[end] == 'S')
            ++end;
        const std::string group = letters.substr(i, end - i);
        std::size_t count = 0;
        while (letters.compare(i, group.size(), group) == 0 &&
               (i + group.size() == letters.size() || letters[i + group.size()] != 'S')) {
            i += group.size();
            ++count;
        }
        out += "(" + group + ")x" + std::to_string(count);
    }
    return out;
}

} // namespace testing_support
