#pragma once

#include "platform/appkit/Alert.h"

namespace platform::appkit::x11 {

class AlertWindow;

/// Alerts as modal X windows of the X11 backend: the caption, the message and the buttons
/// (the first on the right, the default one marked), answered by a click, by Return (the
/// default button) or by Escape (the last button, the one furthest from the default). The
/// run loop runs in the modal-panel mode meanwhile; other windows get no input. Without the
/// X11 backend installed, the headless alert answers.
class X11AlertBackend final : public AlertBackend {
public:
    int runModal(const AlertDescription& alert) override;
    /// The alert on screen, or null.
    static const AlertWindow* showing();

private:
    HeadlessAlertBackend m_fallback;
};

} // namespace platform::appkit::x11
