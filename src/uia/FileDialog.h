#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Qor::GP {
struct FileTypeGroupDescr;
}

namespace Qor::UIA {

class WindowBase;

/// The modal open, save and choose-folder panel. Paths are UTF-8.
class FileDialog {
public:
    enum eFileAction : std::int32_t { eOpenFile = 0, eSaveFile = 1, eChooseFolder = 2 };
    /// Called with the save panel (platform::appkit::FilePanel*) before it runs.
    using AccessoryCallback = std::function<void(void* panel)>;

    FileDialog() = default;

    void setCaption(std::string caption) { m_caption = std::move(caption); }
    void setInitialFile(std::string path) { m_initialPath = std::move(path); }
    void addFileTypeGroup(const GP::FileTypeGroupDescr* group) { m_groups.push_back(group); }
    void setMayCreateFolders(bool may) { m_mayCreateFolders = may; }
    void setShowExtensions(bool show) { m_showExtensions = show; }
    void setAccessoryCallback(AccessoryCallback callback) { m_accessory = std::move(callback); }

    /// The chosen path after a successful doModal, else empty.
    [[nodiscard]] std::string getFileName() const { return m_result; }

    /// Runs the panel for the action; true when the user chose a path. An unknown action
    /// answers false without a panel. The parent is not used.
    bool doModal(std::int32_t action, WindowBase* parent);

private:
    std::string m_result;
    std::string m_initialPath;
    std::int32_t m_action = eOpenFile;
    std::vector<const GP::FileTypeGroupDescr*> m_groups;
    bool m_mayCreateFolders = true;
    bool m_showExtensions = false;
    std::string m_caption;
    AccessoryCallback m_accessory;
};

} // namespace Qor::UIA
