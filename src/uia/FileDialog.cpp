/*
 * Fills a file panel's properties from the dialog's settings, runs the panel modally and keeps the
 * chosen path as the result.
 */
#include "uia/FileDialog.h"

#include "gp/FileTypeManager.h"
#include "platform/appkit/FilePanel.h"

#include <filesystem>

namespace Qor::UIA {

using platform::appkit::FilePanel;

bool FileDialog::doModal(std::int32_t action, WindowBase*)
{
    // The result is cleared first, so any failed or cancelled run leaves getFileName empty.
    m_result.clear();
    m_action = action;
    if (action != eOpenFile && action != eSaveFile && action != eChooseFolder)
        return false;

    // The Open kind serves both opening a file and choosing a folder.
    FilePanel panel(action == eSaveFile ? FilePanel::Kind::Save : FilePanel::Kind::Open);
    FilePanel::Properties& p = panel.properties();
    if (action == eChooseFolder) {
        p.bCanCreateDirectories = m_mayCreateFolders;
        p.bCanChooseDirectories = true;
        p.bAllowsMultipleSelection = false;
        p.bCanChooseFiles = false;
        p.prompt = "Choose";
    } else if (action == eOpenFile) {
        p.bCanCreateDirectories = false;
        p.bCanChooseFiles = true;
    }
    // Extensions are only ever forced visible; when the setting is false the panel's own default
    // stays.
    if (m_showExtensions)
        p.bExtensionHidden = false;
    if (!m_caption.empty())
        p.title = m_caption;

    if (!m_initialPath.empty()) {
        const std::filesystem::path initial(m_initialPath);
        // A path ending in a separator such as "/a/b/" has no file name, so the whole path is used
        // as the folder.
        if (action == eSaveFile && initial.has_filename()) {
            // The folder that holds the file opens, with its name in the name field; the
            // whole path as a folder would name one that does not exist.
            p.directory = initial.parent_path().string();
            p.nameFieldValue = initial.filename().string();
        } else {
            p.directory = m_initialPath;
        }
    }

    // The all-files group adds no extensions but allows other types. With {Images, All files} only
    // image extensions are listed, and other types stay allowed. Null groups and null types are
    // skipped.
    if (action != eChooseFolder && !m_groups.empty()) {
        const GP::FileTypeGroupDescr* allFiles = GP::FileTypeManager::getStdGroup(GP::FileTypeManager::eStdGroupAllFiles);
        bool allowsOthers = false;
        std::vector<std::string> extensions;
        for (const GP::FileTypeGroupDescr* group : m_groups) {
            if (!group)
                continue;
            if (group == allFiles) {
                allowsOthers = true;
                continue;
            }
            for (const GP::FileTypeDescr* type : group->types)
                if (type)
                    extensions.insert(extensions.end(), type->extensions.begin(), type->extensions.end());
        }
        if (!extensions.empty())
            p.allowedFileTypes = std::move(extensions);
        p.bAllowsOtherFileTypes = allowsOthers;
    }

    // The accessory callback runs only for the save panel.
    if (action == eSaveFile && m_accessory)
        m_accessory(&panel);
    if (panel.runModal() != FilePanel::kOK)
        return false;
    // Opening takes the first chosen URL.
    const std::string chosen = action == eSaveFile ? panel.URL() : (panel.URLs().empty() ? std::string() : panel.URLs().front());
    if (chosen.empty())
        return false;
    m_result = chosen;
    return true;
}

} // namespace Qor::UIA
