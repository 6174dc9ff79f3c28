/*
 * Implements the registry. init registers the sixteen standard file types from a fixed table
 * inside one registration batch, then four more standard groups, and records pointers to them;
 * deInit undoes that batch and empties everything. Every vector change happens under one
 * non-recursive mutex. Entries are held by unique pointer, so the raw pointers handed out, stored
 * in groups and kept in the standard arrays stay valid across later appends. They die only when
 * unregister truncates or deInit clears.
 */
#include "gp/FileTypeManager.h"

#include <algorithm>

namespace Qor::GP {

namespace DETAIL {
// Guards both registry vectors and the lists inside their entries while this file changes them.
std::mutex s_mtxTypesGroups;
}

bool FileTypeManager::s_initialized = false;
std::vector<std::unique_ptr<FileTypeDescr>> FileTypeManager::s_registeredTypes;
std::vector<std::unique_ptr<FileTypeGroupDescr>> FileTypeManager::s_registeredGroups;
FileTypeDescr* FileTypeManager::s_stdTypes[kStdTypeCount] = {};
FileTypeGroupDescr* FileTypeManager::s_stdGroups[kStdGroupCount] = {};
std::int32_t FileTypeManager::s_currentRegistrationPosType = -1;
std::int32_t FileTypeManager::s_currentRegistrationPosGroup = -1;
std::int32_t FileTypeManager::s_registrationCount = 0;
// The batch init opened, so deInit can undo it; stays all -1 when init ran while a batch was
// already open.
FileTypeManager::RegistrationHandle FileTypeManager::s_stdRegistration;

void FileTypeDescr::addExtension(std::string extension) { extensions.push_back(std::move(extension)); }

void FileTypeDescr::addMacMagic(const FileTypeMacMagic& magic) { macTypes.push_back(magic); }

void FileTypeGroupDescr::addFileType(const FileTypeDescr& type) { types.push_back(&type); }

namespace {

struct StdType {
    const char* description;
    const char* groupDescription;
    std::vector<const char*> extensions;
    std::vector<FileTypeMacMagic> codes;
};

const std::vector<StdType>& stdTypeTable()
{
    // Each row gives a description, the plural used as its group's text, its extensions and its
    // codes. The first extension and code go to registerType and the rest are added after it. Rows
    // 3 to 6 must stay WAV, AIFF, SD2 and MIDI, as StdTypeIndex names them.
    static const std::vector<StdType> s_table = {
        {"Unknown", "All Files", {"*"}, {FileTypeMacMagic("????")}},
        {"Directory", "Directories", {"*"}, {FileTypeMacMagic("????")}},
        {"Volume", "Volumes", {"*"}, {FileTypeMacMagic("????")}},
        {"WAV File", "WAV Files", {"wav"}, {FileTypeMacMagic("WAVE"), FileTypeMacMagic("WAV "), FileTypeMacMagic(".WAV")}},
        {"AIFF File", "AIFF Files", {"aif", "aiff"}, {FileTypeMacMagic("AIFF")}},
        {"SD2 File", "SD2 Files", {"sd2"}, {FileTypeMacMagic("Sd2f")}},
        {"MIDI File", "MIDI Files", {"mid"}, {FileTypeMacMagic("Midi")}},
        {"Executable File", "Executable Files", {"app"}, {FileTypeMacMagic("APPL")}},
        {"Dynamic Link Library", "Dynamic Link Libraries", {"dylib"}, {FileTypeMacMagic("BNDL"), FileTypeMacMagic("aPcs")}},
        {"GIF File", "GIF Files", {"gif"}, {FileTypeMacMagic("GIF ")}},
        {"Bitmap File", "Bitmap Files", {"bmp"}, {FileTypeMacMagic("BMPf")}},
        {"Picture File", "Picture Files", {"pic"}, {FileTypeMacMagic("PICT")}},
        {"JPEG File", "JPEG Files", {"jpeg", "jpg", "jpe", "jfif", "jif"}, {FileTypeMacMagic("JPEG")}},
        {"PNG File", "PNG Files", {"png"}, {FileTypeMacMagic("PNGf")}},
        {"True Type Font", "True Type Fonts", {"ttf"}, {FileTypeMacMagic("tfil")}},
        {"XML File", "XML Files", {"xml"}, {FileTypeMacMagic("????")}},
    };
    return s_table;
}

enum StdTypeIndex { kWav = 3, kAiff = 4, kSd2 = 5, kMidi = 6 };

} // namespace

bool FileTypeManager::init()
{
    if (s_initialized)
        return true;
    // Set before registering, since registerGroup and registerType return null until it is true.
    s_initialized = true;

    RegistrationHandle handle;
    // Opens a batch only if none is open; otherwise the standard entries join the open batch and
    // the handle stays -1, so deInit's unregister skips them. Example: on an empty registry with
    // no batch, the handle becomes {0, 0, 0} and the count 1.
    if (!isBatchOpen()) {
        std::lock_guard lock(DETAIL::s_mtxTypesGroups);
        s_currentRegistrationPosType = static_cast<std::int32_t>(s_registeredTypes.size());
        s_currentRegistrationPosGroup = static_cast<std::int32_t>(s_registeredGroups.size());
        handle = {s_registrationCount, s_currentRegistrationPosType, s_currentRegistrationPosGroup};
        ++s_registrationCount;
    }
    s_stdRegistration = handle;

    const auto& table = stdTypeTable();
    // Row i fills s_stdTypes[i]; the table's 16 rows match kStdTypeCount. A failed registration
    // leaves a null slot, which registerExtensionForType ignores.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const StdType& t = table[i];
        FileTypeDescr* type = registerType(t.description, t.groupDescription, t.extensions.front(), t.codes.front());
        if (type != nullptr) {
            std::lock_guard lock(DETAIL::s_mtxTypesGroups);
            for (std::size_t c = 1; c < t.codes.size(); ++c)
                type->addMacMagic(t.codes[c]);
        }
        for (std::size_t e = 1; e < t.extensions.size(); ++e)
            registerExtensionForType(t.extensions[e], type);
        s_stdTypes[i] = type;
    }

    // The All Files group is the one registerType made for the "Unknown" row, with "Unknown" as
    // description and "All Files" as plural.
    s_stdGroups[eStdGroupAllFiles] = s_stdTypes[0] != nullptr ? s_stdTypes[0]->group : nullptr;
    // Each standard group lists the given table rows whose types registered; Samples and Bitmaps
    // start empty.
    const auto addGroup = [](eStdGroupType index, const char* description, const char* plural,
                             std::initializer_list<int> members) {
        FileTypeGroupDescr* group = registerGroup(description, plural);
        if (group != nullptr) {
            std::lock_guard lock(DETAIL::s_mtxTypesGroups);
            for (int m : members)
                if (s_stdTypes[m] != nullptr)
                    group->addFileType(*s_stdTypes[m]);
        }
        s_stdGroups[index] = group;
    };
    addGroup(eStdGroupAudio, "Audio File", "Audio Files", {kWav, kAiff, kSd2});
    addGroup(eStdGroupSamples, "Sample File", "Sample Files", {});
    addGroup(eStdGroupBitmaps, "Bitmap File", "Bitmap Files", {});
    addGroup(eStdGroupMidiSequences, "Midi Sequence", "Midi Sequences", {kMidi});

    // Closes the batch only if it is still the one opened above and none was stacked on it; a
    // batch open on entry is left open.
    if (handle.number >= 0 && s_currentRegistrationPosType == handle.typePos &&
        s_currentRegistrationPosGroup == handle.groupPos && s_registrationCount == handle.number + 1) {
        s_currentRegistrationPosType = -1;
        s_currentRegistrationPosGroup = -1;
    }
    return true;
}

void FileTypeManager::deInit()
{
    if (!s_initialized)
        return;
    // Truncates back to the standard batch's positions first; the clears below then drop anything
    // registered outside it.
    unregister(s_stdRegistration);
    {
        std::lock_guard lock(DETAIL::s_mtxTypesGroups);
        s_registeredGroups.clear();
        s_registeredTypes.clear();
    }
    // The standard pointers referred into the registry just emptied.
    std::fill(std::begin(s_stdTypes), std::end(s_stdTypes), nullptr);
    std::fill(std::begin(s_stdGroups), std::end(s_stdGroups), nullptr);
    s_initialized = false;
}

FileTypeGroupDescr* FileTypeManager::registerGroup(const char* description, const char* pluralDescription)
{
    // Null outside an open batch, so every entry belongs to a batch that can be undone.
    if (!s_initialized || !isBatchOpen())
        return nullptr;
    auto group = std::make_unique<FileTypeGroupDescr>();
    group->description = description != nullptr ? description : "";
    group->pluralDescription = pluralDescription != nullptr ? pluralDescription : "";
    std::lock_guard lock(DETAIL::s_mtxTypesGroups);
    s_registeredGroups.push_back(std::move(group));
    // The pointer survives later appends, as growing the vector moves only the unique pointers.
    return s_registeredGroups.back().get();
}

FileTypeDescr* FileTypeManager::registerType(const char* description, const char* groupDescription,
                                             const char* extension, const FileTypeMacMagic& magic)
{
    if (!s_initialized || !isBatchOpen())
        return nullptr;
    // Each type gets its own new group, with the type's description as description and the group
    // description as plural.
    FileTypeGroupDescr* group = registerGroup(description, groupDescription);

    FileTypeDescr* type = nullptr;
    {
        auto created = std::make_unique<FileTypeDescr>();
        created->description = description != nullptr ? description : "";
        created->groupDescription = groupDescription != nullptr ? groupDescription : "";
        created->group = group;
        std::lock_guard lock(DETAIL::s_mtxTypesGroups);
        s_registeredTypes.push_back(std::move(created));
        type = s_registeredTypes.back().get();
    }
    // The mutex is not recursive: each step takes it on its own.
    registerExtensionForType(extension, type);
    {
        std::lock_guard lock(DETAIL::s_mtxTypesGroups);
        for (auto& t : s_registeredTypes)
            if (t.get() == type)
                t->addMacMagic(magic);
    }
    {
        std::lock_guard lock(DETAIL::s_mtxTypesGroups);
        for (auto& g : s_registeredGroups)
            if (g.get() == group)
                g->addFileType(*type);
    }
    return type;
}

void FileTypeManager::registerExtensionForType(const char* extension, const FileTypeDescr* type)
{
    if (extension == nullptr || type == nullptr)
        return;
    std::lock_guard lock(DETAIL::s_mtxTypesGroups);
    for (auto& t : s_registeredTypes)
        if (t.get() == type)
            t->addExtension(extension);
}

void FileTypeManager::unregister(RegistrationHandle& handle)
{
    // Acts only when no batch is open and the handle is the newest batch (count equals number +
    // 1), so batches unwind in reverse order. Example: handle {0, 0, 0} with count 1 empties both
    // vectors and leaves count 0; with count 2 it does nothing.
    if (handle.number < 0 || isBatchOpen())
        return;
    if (s_registrationCount <= 0 || s_registrationCount != handle.number + 1 || handle.typePos < 0 ||
        handle.groupPos < 0)
        return;
    std::lock_guard lock(DETAIL::s_mtxTypesGroups);
    const auto groupPos = static_cast<std::size_t>(handle.groupPos);
    const auto typePos = static_cast<std::size_t>(handle.typePos);
    // Groups are cut first so that the scan below touches only groups that survive.
    if (s_registeredGroups.size() > groupPos)
        s_registeredGroups.resize(groupPos);
    if (s_registeredTypes.size() > typePos) {
        // Surviving groups must not keep pointers to the types destroyed here.
        for (auto& group : s_registeredGroups) {
            std::erase_if(group->types, [typePos](const FileTypeDescr* t) {
                // A type leaves a group when it sits at or past typePos, among the types about to
                // be destroyed.
                for (std::size_t i = typePos; i < s_registeredTypes.size(); ++i)
                    if (s_registeredTypes[i].get() == t)
                        return true;
                return false;
            });
        }
        s_registeredTypes.resize(typePos);
    }
    --s_registrationCount;
    // Resets the caller's handle to all -1, so unregistering it again does nothing.
    handle = {};
}

const FileTypeGroupDescr* FileTypeManager::getStdGroup(eStdGroupType group)
{
    const auto index = static_cast<std::size_t>(group);
    // Out-of-range values give null instead of reading past the array.
    return index < kStdGroupCount ? s_stdGroups[index] : nullptr;
}

const FileTypeGroupDescr* FileTypeManager::getGroupDescrFor(const FileTypeGroupDescr* group)
{
    // A null group stands for All Files, which is itself null before init or after deInit.
    return group != nullptr ? group : s_stdGroups[eStdGroupAllFiles];
}

const FileTypeDescr* FileTypeManager::getStdType(std::size_t index)
{
    // Indexes follow the table's row order, 0 for Unknown up to 15 for XML.
    return index < kStdTypeCount ? s_stdTypes[index] : nullptr;
}

} // namespace Qor::GP
