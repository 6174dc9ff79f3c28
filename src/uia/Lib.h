#pragma once

namespace Qor::UIA {

/// Starts and stops the UI application layer as a whole.
class Lib {
public:
    /// Builds the key tables, registers the standard cursors and starts the asynchronous event
    /// targets. When a step throws, what was started is stopped again and the answer is false.
    static bool init();
    /// Stops the asynchronous event targets, shuts the cursors down and empties the key
    /// tables; harmless when nothing was started.
    static void deInit();

    [[nodiscard]] static bool isInit() { return s_bInit; }

private:
    static bool s_bInit;
};

} // namespace Qor::UIA
