#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

namespace Qor::GP {

/// The platform core's fatal assertions: one alert, then the process ends with status 1, or an
/// exception when configured to throw.
class Assertion {
public:
    class exception : public std::exception {
    public:
        exception(const char* file, int line, const char* text);
        ~exception() override;
        const char* what() const noexcept override;

        const char* m_pFile = nullptr;
        std::int32_t m_iLine = 0;
        const char* m_pText = nullptr;

    private:
        char m_buffer[1024] = {};
    };

    using Handler = void (*)();

    /// Reports a failed assertion. Returns only by throwing.
    [[noreturn]] static void DoFail(const char* file, int line, const char* text);
    static void setSilent(bool silent) { s_bSilent = silent; }

    /// Silent: no alert is shown (the report goes to the standard error stream); the failure
    /// still ends the process.
    static bool s_bSilent;
    static bool s_bThrowException;
    static Handler s_PreAssertionHandler;
    static Handler s_TerminationHandler;
    static std::atomic<std::int32_t> s_iAssertReenter;
};

} // namespace Qor::GP
