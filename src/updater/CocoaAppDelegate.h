#pragma once

#include "platform/objc/Types.h"

#include <chrono>

namespace Qor::COCOA {

/// The run-time class "QorCocoaAppDelegate" (NSObject), built on first use. Its init makes
/// NSApp a QorCocoaStandaloneApplication with this delegate. It starts the current module
/// when the application will finish launching, answers terminate requests through the
/// application's quit flag and stops the module when the application will terminate.
/// While an update worker runs, a terminate request that may go on is answered Later, and
/// the windows stay up until the worker has ended. A lost display is a quit without a
/// question: a running update is asked to stop as after "Yes"; once it has ended the
/// program says on standard error that the display was lost and whether the keyboard was
/// updated, and exits with kDisplayLostStatus.
platform::objc::Class appDelegateClass();

/// The delegate's instance variable isInitialized: YES while the module runs.
[[nodiscard]] bool isInitialized(platform::objc::id delegate);

/// The exit status after the display was lost.
inline constexpr int kDisplayLostStatus = 1;

/// How often a terminate request that waits for the update worker looks at it again.
inline constexpr std::chrono::milliseconds kWorkerPollInterval{40};

} // namespace Qor::COCOA
