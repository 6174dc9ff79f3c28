/*
 * Reports a fatal assertion and ends the process. DoFail first passes the file and text through
 * usableText, then either throws an exception or checks the re-entry counter, runs the
 * pre-assertion handler, formats one report, shows it as an alert or writes it to standard error,
 * runs the termination handler and exits with status 1.
 */
#include "gp/Assertion.h"

#include "gp/DebugTrace.h"
#include "gp/Message.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Qor::GP {

bool Assertion::s_bSilent = false;
bool Assertion::s_bThrowException = false;
Assertion::Handler Assertion::s_PreAssertionHandler = nullptr;
Assertion::Handler Assertion::s_TerminationHandler = nullptr;
// Starts at 1, so the first failure sees 1 from fetch_sub and goes on; a nested or concurrent
// failure sees 0 or less and traps.
std::atomic<std::int32_t> Assertion::s_iAssertReenter{1};

namespace {

// Only short ASCII texts are trusted into the report.
const char* usableText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // A text with no NUL in its first 1024 bytes gets length 1024 and is rejected.
    const std::size_t length = ::strnlen(text, 1024);
    if (length >= 1024)
        return nullptr;
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return nullptr;
    return text;
}

// Static destructors must not run while a worker thread may still use the tables they free.
[[noreturn]] void endProcess()
{
    Qor::GP::fcloseall();
    std::fflush(nullptr);
    // _Exit skips atexit handlers and static destructors; streams are flushed just before it so
    // buffered output is kept.
    std::_Exit(1);
}

} // namespace

Assertion::exception::exception(const char* file, int line, const char* text)
    : m_pFile(file), m_iLine(line), m_pText(text)
{
    if (text != nullptr)
        std::snprintf(m_buffer, sizeof m_buffer, "Assertion in %s:%d %s", file ? file : "", line, text);
    else
        std::snprintf(m_buffer, sizeof m_buffer, "Assertion in %s:%d", file ? file : "", line);
}

Assertion::exception::~exception() = default;

const char* Assertion::exception::what() const noexcept { return m_buffer; }

void Assertion::DoFail(const char* file, int line, const char* text)
{
    file = usableText(file);
    text = usableText(text);
    if (s_bThrowException)
        throw exception(file, line, text);

    if (s_iAssertReenter.fetch_sub(1) <= 0) {
        // A failure while another is being reported: stop in the debugger, or end.
        s_iAssertReenter.fetch_add(1);
        std::raise(SIGTRAP);
        endProcess();
    }
    if (s_PreAssertionHandler != nullptr)
        s_PreAssertionHandler();

    // snprintf cuts a longer report to 1023 characters plus the terminator.
    char report[1024];
    if (text != nullptr)
        std::snprintf(report, sizeof report, "Error %s:%d\n\n%s", file ? file : "", line, text);
    else
        std::snprintf(report, sizeof report, "Error %s:%d", file ? file : "", line);

    if (s_bSilent)
        std::fprintf(stderr, "%s\n", report);
    else
        Message::show(report, Message::eOK, Message::eNoButton, Message::eIconInformation, nullptr);

    if (s_TerminationHandler != nullptr)
        s_TerminationHandler();
    endProcess();
}

} // namespace Qor::GP
