#pragma once

#include "platform/cf/RunLoop.h"
#include "platform/iokit/IOReturn.h"

#include <cstdint>
#include <memory>

namespace platform::iokit {

using io_connect_t = std::uint32_t;
using io_object_t = std::uint32_t;
using io_service_t = std::uint32_t;

inline constexpr std::uint32_t kIOMessageCanSystemSleep = 0xE0000270;
inline constexpr std::uint32_t kIOMessageSystemWillSleep = 0xE0000280;
inline constexpr std::uint32_t kIOMessageSystemHasPoweredOn = 0xE0000300;

/// Receives power messages; `argument` is the notification id to acknowledge.
using IOServiceInterestCallback = void (*)(void* refcon, io_service_t service, std::uint32_t messageType,
                                           void* argument);

/// Where power messages are delivered: a source on a run loop.
class IONotificationPort;
using IONotificationPortRef = IONotificationPort*;

/// Registers for sleep and wake messages; answers the root connection (never 0) and fills
/// the port and the notifier. On Linux no sleep signal of the login manager is followed:
/// the registration succeeds and stays silent, so nothing false is ever reported; tests
/// deliver messages with deliverSystemPowerMessageForTests.
io_connect_t IORegisterForSystemPower(void* refcon, IONotificationPortRef* port, IOServiceInterestCallback callback,
                                      io_object_t* notifier);
/// Ends the registration the notifier names; idempotent.
IOReturn IODeregisterForSystemPower(io_object_t* notifier);
/// Frees the port; it must no longer be registered. Null does nothing.
void IONotificationPortDestroy(IONotificationPortRef port);
/// Stands for adding the port's run-loop source: messages reach the callback on that loop,
/// in those modes. A port not added anywhere delivers nothing.
void IONotificationPortAddToRunLoop(IONotificationPortRef port, const std::shared_ptr<cf::RunLoop>& loop,
                                    cf::ModeSet modes);
/// Acknowledges a will-sleep or can-sleep message.
IOReturn IOAllowPowerChange(io_connect_t connection, std::intptr_t notificationId);

/// For tests: posts the message to every registered port that was added to a run loop.
void deliverSystemPowerMessageForTests(std::uint32_t messageType);
/// For tests: how many will-sleep and can-sleep messages were acknowledged.
std::size_t acknowledgedPowerChangesForTests();

} // namespace platform::iokit
