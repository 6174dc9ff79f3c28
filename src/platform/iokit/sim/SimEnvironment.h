#pragma once

#include "platform/iokit/sim/SimBus.h"
#include "platform/iokit/sim/SimKeyboardSetup.h"

#include <chrono>
#include <memory>
#include <optional>

namespace platform::iokit {

/// The simulated bus chosen by QOR_USB_BACKEND=sim, as the environment describes it:
/// - QOR_SIM_MODEL (25, 49 the default, 61), QOR_SIM_MODE (normal, the default, or dfu),
///   QOR_SIM_MANIFESTATION (tolerant, the default, or self-reset) and QOR_SIM_FAULT (none,
///   block-error, unplug, short-status, slow-detach, no-dfu-mode, never-back, wrong-version,
///   open-denied): the keyboard;
/// - QOR_SIM_BLOCK_MS (0 the default, up to 1000): the keyboard is busy that long after each
///   data block, so a download takes a while;
/// - QOR_SIM_PLUG_IN (at-start, the default, never, or a delay in milliseconds on the process
///   clock): when the keyboard is plugged in;
/// - QOR_SIM_SUMMARY (off, the default, or on): a line about the keyboard on standard error
///   at exit (SimExitSummary).
/// An unknown value is reported on standard error and the default is used.
struct SimEnvironment {
    SimKeyboardSetup keyboard;
    std::optional<std::chrono::milliseconds> plugInAfter = std::chrono::milliseconds(0);  ///< none: never
    bool exitSummary = false;

    /// Reads the settings.
    static SimEnvironment read();
    /// A bus with the keyboard plugged in or scheduled, and the summary registered.
    static std::shared_ptr<SimBus> makeBus();
};

/// The keyboard part of SimEnvironment::read().
SimKeyboardSetup simKeyboardFromEnvironment();

} // namespace platform::iokit
