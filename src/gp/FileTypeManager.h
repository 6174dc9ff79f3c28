/*
 * Declares the file type registry. Type descriptions carry their extensions and four-character
 * codes; groups list types by pointer; the static manager owns both in vectors of unique pointers.
 * Registration works in batches: a batch records the registry sizes when it opens, and
 * registrations append only while one is open. Unregistering the newest batch truncates back to
 * those sizes. Standard types and groups are kept in fixed arrays of raw pointers into the
 * registry, valid until it is truncated or cleared.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Qor::GP {

/// A classic four-character file type code, its four bytes read big-endian ('WAVE').
struct FileTypeMacMagic {
    // First character in the high byte, so "WAVE" is 0x57415645; 0 when default-built.
    std::uint32_t code = 0;

    constexpr FileTypeMacMagic() = default;
    constexpr explicit FileTypeMacMagic(std::uint32_t value) : code(value) {}
    /// From the four characters of a literal: FileTypeMacMagic("WAVE").
    constexpr explicit FileTypeMacMagic(const char (&chars)[5])
        : code(static_cast<std::uint32_t>(static_cast<unsigned char>(chars[0])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(chars[1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(chars[2])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(chars[3])))
    {
    }

    friend constexpr bool operator==(const FileTypeMacMagic&, const FileTypeMacMagic&) = default;
};

struct FileTypeGroupDescr;

struct FileTypeDescr {
    std::string description;
    std::string groupDescription;
    // The group registerType created together with this type; not owned.
    FileTypeGroupDescr* group = nullptr;
    std::vector<std::string> extensions;
    std::vector<FileTypeMacMagic> macTypes;

    void addExtension(std::string extension);
    void addMacMagic(const FileTypeMacMagic& magic);
};

struct FileTypeGroupDescr {
    std::string description;
    std::string pluralDescription;
    // Pointers into the type registry; unregister removes the ones it destroys.
    std::vector<const FileTypeDescr*> types;  ///< not owned

    void addFileType(const FileTypeDescr& type);
};

namespace DETAIL {
extern std::mutex s_mtxTypesGroups;
}

/// The process-wide registry of file types and groups, filled in stacked batches.
class FileTypeManager {
public:
    // One batch: number is its place among batches not yet undone, and typePos and groupPos are
    // the registry sizes when it opened; all -1 for none.
    struct RegistrationHandle {
        std::int32_t number = -1;
        std::int32_t typePos = -1;
        std::int32_t groupPos = -1;
    };

    enum eStdGroupType {
        eStdGroupAllFiles = 0,
        eStdGroupAudio = 1,
        eStdGroupSamples = 2,
        eStdGroupBitmaps = 3,
        eStdGroupMidiSequences = 4,
    };

    // The standard type table's row count and the number of standard group indexes; they size the
    // fixed arrays below.
    static constexpr std::size_t kStdTypeCount = 16;
    static constexpr std::size_t kStdGroupCount = 5;

    static bool init();
    static void deInit();

    static FileTypeDescr* registerType(const char* description, const char* groupDescription,
                                       const char* extension, const FileTypeMacMagic& magic);
    static FileTypeGroupDescr* registerGroup(const char* description, const char* pluralDescription);
    static void registerExtensionForType(const char* extension, const FileTypeDescr* type);
    // Undoes the handle's batch only when it is the newest and no batch is open.
    static void unregister(RegistrationHandle& handle);

    /// nullptr when the manager is not initialised.
    static const FileTypeGroupDescr* getStdGroup(eStdGroupType group);
    static const FileTypeGroupDescr* getGroupDescrFor(const FileTypeGroupDescr* group);
    static const FileTypeDescr* getStdType(std::size_t index);

    /// Read access for file dialogs and tests; walk on the main thread only.
    static const std::vector<std::unique_ptr<FileTypeDescr>>& registeredTypes() { return s_registeredTypes; }
    static const std::vector<std::unique_ptr<FileTypeGroupDescr>>& registeredGroups() { return s_registeredGroups; }
    static bool isInitialized() { return s_initialized; }

private:
    // A batch is open while either start position is non-negative; init sets both and resets both.
    static bool isBatchOpen() { return s_currentRegistrationPosType >= 0 || s_currentRegistrationPosGroup >= 0; }

    static bool s_initialized;
    static std::vector<std::unique_ptr<FileTypeDescr>> s_registeredTypes;
    static std::vector<std::unique_ptr<FileTypeGroupDescr>> s_registeredGroups;
    static FileTypeDescr* s_stdTypes[kStdTypeCount];
    static FileTypeGroupDescr* s_stdGroups[kStdGroupCount];
    // Registry sizes at the start of the open batch, -1 when none is open.
    static std::int32_t s_currentRegistrationPosType;
    static std::int32_t s_currentRegistrationPosGroup;
    // Batches registered and not yet undone, which is also the next handle's number.
    static std::int32_t s_registrationCount;
    static RegistrationHandle s_stdRegistration;
};

} // namespace Qor::GP
