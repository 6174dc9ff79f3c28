/*
 * Three scope guards each swap in a process-wide hook for a test: an alert backend, a system-log
 * sink and a launcher. Each constructor keeps whatever its setter returns, and each destructor
 * passes that back to the same setter, so the hook in place before the scope is restored when the
 * guard ends. Copying is deleted so only one object ever hands the kept value back.
 */
#pragma once

#include "platform/appkit/Alert.h"
#include "platform/sys/SystemLog.h"
#include "platform/sys/UrlOpener.h"

#include <memory>
#include <utility>

namespace testing_support {

/// A quiet headless alert backend for a scope; the previous backend comes back afterwards.
class QuietAlerts {
public:
    QuietAlerts()
    {
        auto backend = std::make_unique<platform::appkit::HeadlessAlertBackend>();
        backend->setQuiet(true);
        // The raw pointer is taken before the move, which leaves backend empty.
        m_pBackend = backend.get();
        m_previous = platform::appkit::setAlertBackend(std::move(backend));
    }
    ~QuietAlerts() { platform::appkit::setAlertBackend(std::move(m_previous)); }
    QuietAlerts(const QuietAlerts&) = delete;
    QuietAlerts& operator=(const QuietAlerts&) = delete;

    // Lets a test reach the installed backend's members through the guard.
    platform::appkit::HeadlessAlertBackend* operator->() const { return m_pBackend; }

private:
    platform::appkit::HeadlessAlertBackend* m_pBackend = nullptr;
    std::unique_ptr<platform::appkit::AlertBackend> m_previous;
};

/// Installs a system-log sink for a scope.
class ScopedSystemLogSink {
public:
    explicit ScopedSystemLogSink(platform::sys::SystemLogSink sink)
        : m_previous(platform::sys::setSystemLogSink(std::move(sink)))
    {
    }
    ~ScopedSystemLogSink() { platform::sys::setSystemLogSink(std::move(m_previous)); }
    ScopedSystemLogSink(const ScopedSystemLogSink&) = delete;
    ScopedSystemLogSink& operator=(const ScopedSystemLogSink&) = delete;

private:
    platform::sys::SystemLogSink m_previous;
};

/// Installs a launcher for a scope, so that nothing really starts.
class ScopedLauncher {
public:
    explicit ScopedLauncher(platform::sys::Launcher launcher)
        : m_previous(platform::sys::setLauncher(std::move(launcher)))
    {
    }
    ~ScopedLauncher() { platform::sys::setLauncher(std::move(m_previous)); }
    ScopedLauncher(const ScopedLauncher&) = delete;
    ScopedLauncher& operator=(const ScopedLauncher&) = delete;

private:
    platform::sys::Launcher m_previous;
};

} // namespace testing_support
