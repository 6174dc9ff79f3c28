/*
 * Routes modal alerts to a replaceable process-wide backend and supplies the headless backend used
 * without a display. runModalAlert answers buttonless alerts with -1, and prints alerts raised off
 * the main thread and gives them the default answer. It hands every other alert to the installed
 * backend. The headless backend records each alert and prints it unless quiet. It then services
 * the run loop's modal-panel work and answers from its queue or with the default button.
 */
#include "platform/appkit/Alert.h"

#include "platform/cf/RunLoop.h"

#include <cstdio>

namespace platform::appkit {

AlertBackend::~AlertBackend() = default;

const char* toString(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Informational:
        return "informational";
    case AlertStyle::Warning:
        return "warning";
    case AlertStyle::Critical:
        return "critical";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

namespace {

std::unique_ptr<AlertBackend>& installedBackend()
{
    static std::unique_ptr<AlertBackend> s_backend = std::make_unique<HeadlessAlertBackend>();
    return s_backend;
}

void printAlert(const AlertDescription& alert)
{
    // Example: a warning captioned Save whose OK button carries the default tag prints "[alert
    // warning] Save", then the message, then "  [OK] (default)".
    std::fprintf(stderr, "[alert%s%s] %s\n%s\n", alert.style ? " " : "", alert.style ? toString(*alert.style) : "",
                 alert.caption.c_str(), alert.message.c_str());
    for (const auto& b : alert.buttons)
        std::fprintf(stderr, "  [%s]%s\n", b.title.c_str(),
                     alert.defaultTag && *alert.defaultTag == b.tag ? " (default)" : "");
}

// Needs at least one button. A defaultTag that names no button falls back to the first button.
int defaultAnswer(const AlertDescription& alert)
{
    if (alert.defaultTag)
        for (const auto& b : alert.buttons)
            if (b.tag == *alert.defaultTag)
                return b.tag;
    return alert.buttons.front().tag;
}

} // namespace

int HeadlessAlertBackend::runModal(const AlertDescription& alert)
{
    m_shown.push_back(alert);
    if (!m_bQuiet)
        printAlert(alert);
    platform::cf::RunLoop::current().runUntilIdle(platform::cf::RunLoopMode::ModalPanel);
    if (m_answers.empty())
        return defaultAnswer(alert);
    // Queued answers are used oldest first, one per alert.
    Answer answer = std::move(m_answers.front());
    m_answers.erase(m_answers.begin());
    return answer(alert);
}

void HeadlessAlertBackend::pushAnswer(int tag)
{
    m_answers.push_back([tag](const AlertDescription&) { return tag; });
}

void HeadlessAlertBackend::pushAnswer(Answer answer) { m_answers.push_back(std::move(answer)); }

int runModalAlert(const AlertDescription& alert)
{
    if (alert.buttons.empty())
        return -1;
    // Windows belong to the main thread; an alert raised elsewhere (an assertion on a worker)
    // is written out and takes its default answer.
    if (!platform::cf::RunLoop::isMainThread()) {
        printAlert(alert);
        return defaultAnswer(alert);
    }
    return alertBackend().runModal(alert);
}

AlertBackend& alertBackend() { return *installedBackend(); }

std::unique_ptr<AlertBackend> setAlertBackend(std::unique_ptr<AlertBackend> backend)
{
    auto previous = std::move(installedBackend());
    // A null backend reinstalls a fresh headless one, so alertBackend() always has a backend to
    // return.
    installedBackend() = backend ? std::move(backend) : std::make_unique<HeadlessAlertBackend>();
    return previous;
}

} // namespace platform::appkit
