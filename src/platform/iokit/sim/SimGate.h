#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform::iokit {

/// A barrier that a device thread waits at until a test opens it; once open it stays open.
/// Waiting is no boost interruption point, as a real device's reply is not.
class SimGate {
public:
    /// Blocks until the gate is open.
    void pass();
    /// For the test: blocks until a thread waits at the gate; false when none came within
    /// `limit` of real time (a broken test, not a timing).
    bool waitForWaiter(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    void open();
    bool isOpen() const;

private:
    mutable std::mutex m_mtx;
    mutable std::condition_variable m_cv;
    bool m_open = false;
    bool m_waiting = false;
};

} // namespace platform::iokit
