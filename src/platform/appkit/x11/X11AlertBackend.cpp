#include "platform/appkit/x11/X11AlertBackend.h"

#include "platform/appkit/TextPainter.h"
#include "platform/appkit/x11/AlertWindow.h"
#include "platform/appkit/x11/X11Backend.h"
#include "platform/cf/RunLoop.h"

#include <chrono>
#include <utility>

namespace platform::appkit::x11 {
namespace {

const AlertWindow*& current()
{
    static const AlertWindow* s_current = nullptr;
    return s_current;
}

} // namespace

const AlertWindow* X11AlertBackend::showing()
{
    return current();
}

int X11AlertBackend::runModal(const AlertDescription& alert)
{
    X11Backend* backend = X11Backend::installed();
    if (!backend || backend->isConnectionLost() || !textPainter())
        return m_fallback.runModal(alert);
    AlertWindow window(*backend, alert);
    const AlertWindow* outer = std::exchange(current(), &window);
    cf::RunLoop& loop = cf::RunLoop::current();
    // Each pass may be the one that answers; the limit only bounds how long a pass waits.
    // Once the display is gone nobody can answer: the alert counts as closed.
    while (!window.answer() && !backend->isConnectionLost())
        loop.runInMode(cf::RunLoopMode::ModalPanel, std::chrono::milliseconds(250), true);
    current() = outer;
    return window.answer().value_or(window.closedAnswer());
}

} // namespace platform::appkit::x11
