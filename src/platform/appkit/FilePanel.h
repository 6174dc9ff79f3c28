#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform::appkit {

/// NSOpenPanel and NSSavePanel without a dialog: the panel's properties are recorded and
/// runModal answers what a test scripted (cancel when nothing is scripted). Paths are UTF-8.
class FilePanel {
public:
    enum class Kind : std::uint8_t { Open, Save };
    /// runModal's answers.
    static constexpr long kCancel = 0;
    static constexpr long kOK = 1;

    struct Properties {
        Kind kind = Kind::Open;
        std::string title;
        std::string prompt;
        std::string directory;          ///< the directory URL's path
        std::string nameFieldValue;     ///< save panels
        std::vector<std::string> allowedFileTypes;
        bool bAllowsOtherFileTypes = false;
        bool bCanCreateDirectories = false;
        bool bCanChooseDirectories = false;
        bool bCanChooseFiles = true;
        bool bAllowsMultipleSelection = false;
        bool bExtensionHidden = true;
    };

    /// What the next runModal answers, oldest first: the answer and the chosen paths.
    struct Answer {
        long response = kCancel;
        std::vector<std::string> paths;
    };
    static void scriptAnswer(Answer answer);
    /// The properties of every panel run so far, oldest first.
    static const std::vector<Properties>& shown();
    static void resetForTests();

    explicit FilePanel(Kind kind);
    Properties& properties() { return m_properties; }
    [[nodiscard]] const Properties& properties() const { return m_properties; }

    long runModal();
    /// After OK: every chosen path (open panels); the first one (save panels).
    [[nodiscard]] const std::vector<std::string>& URLs() const { return m_chosen; }
    [[nodiscard]] std::string URL() const { return m_chosen.empty() ? std::string() : m_chosen.front(); }

private:
    Properties m_properties;
    std::vector<std::string> m_chosen;
};

} // namespace platform::appkit
