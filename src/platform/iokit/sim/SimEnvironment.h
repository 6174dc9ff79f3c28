#pragma once

#include "platform/iokit/sim/SimKeyboardSetup.h"

namespace platform::iokit {

/// The keyboard of the simulated bus chosen by QOR_USB_BACKEND=sim, from the environment:
/// QOR_SIM_MODEL (25, 49 the default, 61), QOR_SIM_MODE (normal, the default, or dfu),
/// QOR_SIM_MANIFESTATION (tolerant, the default, or self-reset) and QOR_SIM_FAULT (none,
/// block-error, unplug, short-status, slow-detach, no-dfu-mode, never-back, wrong-version,
/// open-denied). An unknown value is reported on standard error and the default is used.
SimKeyboardSetup simKeyboardFromEnvironment();

} // namespace platform::iokit
