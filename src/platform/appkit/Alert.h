#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

/// The look of an alert; without one the backend keeps its own default.
enum class AlertStyle : std::uint8_t {
    Informational,
    Warning,
    Critical,
};

[[nodiscard]] const char* toString(AlertStyle style);

struct AlertButton {
    std::string title;
    int tag = 0;
    /// The title before translation, shown instead when no installed font can draw the
    /// translation; empty when the title is not translated.
    std::string untranslated = {};
    bool operator==(const AlertButton&) const = default;
};

/// Everything an alert shows. Texts are UTF-8.
struct AlertDescription {
    std::string caption;
    std::string message;
    std::vector<AlertButton> buttons; ///< in the order they are added
    std::optional<int> defaultTag;    ///< the button answering Return; none: the first button
    std::optional<AlertStyle> style;
};

/// Shows alerts. A backend runs the alert modally on the calling thread, keeping the
/// common-mode work of the thread's run loop going, and returns the tag of the pressed button.
class AlertBackend {
public:
    virtual ~AlertBackend();
    /// Called with at least one button.
    virtual int runModal(const AlertDescription& alert) = 0;
};

/// Without a display: each alert is written to the standard error stream and answered at once,
/// from the answers queued by pushAnswer, else by its default button (else its first). Before
/// answering it services what the run loop has due in the modal-panel mode, as a modal run
/// would.
class HeadlessAlertBackend final : public AlertBackend {
public:
    using Answer = std::function<int(const AlertDescription&)>;

    int runModal(const AlertDescription& alert) override;

    void pushAnswer(int tag);
    void pushAnswer(Answer answer);
    /// Every alert shown so far, oldest first.
    [[nodiscard]] const std::vector<AlertDescription>& shown() const { return m_shown; }
    void setQuiet(bool quiet) { m_bQuiet = quiet; }

private:
    std::vector<Answer> m_answers;
    std::vector<AlertDescription> m_shown;
    bool m_bQuiet = false;
};

/// Runs an alert with the installed backend; an alert without buttons answers -1 at once. Off
/// the main thread the alert goes to the standard error stream and its default button answers.
int runModalAlert(const AlertDescription& alert);

/// The process-wide backend (a HeadlessAlertBackend until one is installed).
AlertBackend& alertBackend();
/// Installs a backend; returns the previous one. Call on the main thread.
std::unique_ptr<AlertBackend> setAlertBackend(std::unique_ptr<AlertBackend> backend);

} // namespace platform::appkit
