#pragma once

#include "platform/iokit/sim/SimBus.h"

#include <memory>
#include <string>

namespace platform::iokit {

/// The one line about the simulated keyboard that QOR_SIM_SUMMARY=on prints on standard error
/// when the process exits: the keyboard lives inside the process, so this is how a test that
/// drives the whole program learns what "the device" received. For example
/// "qor-sim: mode=normal blocks=590 bytes=37756 image=complete manifested=yes
/// back-in-normal-mode=yes release=0x0041" (one line).
class SimExitSummary {
public:
    /// The line for the bus's first keyboard; mode is none (never plugged in), away (off the
    /// bus), normal or dfu. image is none, partial (blocks without the closing zero-length
    /// block) or complete; blocks and bytes count every download.
    static std::string line(SimBus& bus);
    /// Prints the bus's line on standard error once, at exit (a return from main or
    /// std::exit). A later call replaces the bus.
    static void printAtExit(std::shared_ptr<SimBus> bus);
};

} // namespace platform::iokit
