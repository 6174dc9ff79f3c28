/*
 * Tests FileTypeManager, a process-wide registry of file types and type groups that init fills
 * with a standard batch and deInit empties. The fixture calls init before and deInit after each
 * test, so every test starts from the standard 16 types and 20 groups; the lifecycle test makes
 * these calls itself. Types and groups are checked by position, because getStdType and the
 * per-type groups follow the order of registeredTypes and registeredGroups. After init, new types
 * and groups are refused, and none of the unregister handles tried removes anything.
 */
#include "gp/FileTypeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Qor::GP::FileTypeDescr;
using Qor::GP::FileTypeGroupDescr;
using Qor::GP::FileTypeMacMagic;
using Qor::GP::FileTypeManager;

class FileTypeManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FileTypeManager::init()); }
    void TearDown() override { FileTypeManager::deInit(); }
};

// Collects the descriptions in the order the group holds its types.
std::vector<std::string> groupMembers(const FileTypeGroupDescr* group)
{
    std::vector<std::string> names;
    for (const FileTypeDescr* t : group->types)
        names.push_back(t->description);
    return names;
}

TEST(FileTypeMacMagic, ReadsTheFourCharactersBigEndian)
{
    // The first character goes into the highest byte: "WAVE" gives 0x57 for W at the top and 0x45
    // for E at the bottom.
    EXPECT_EQ(FileTypeMacMagic("WAVE").code, 0x57415645u);
    EXPECT_EQ(FileTypeMacMagic("????").code, 0x3F3F3F3Fu);
    EXPECT_EQ(FileTypeMacMagic("aPcs").code, 0x61506373u);
}

TEST_F(FileTypeManagerTest, InitBuildsTheStandardRegistry)
{
    struct Expected {
        const char* description;
        const char* plural;
        std::vector<std::string> extensions;
        std::vector<const char*> codes;
    };
    // Table order is registration order, so entry i is also standard type i.
    const Expected types[] = {
        {"Unknown", "All Files", {"*"}, {"????"}},
        {"Directory", "Directories", {"*"}, {"????"}},
        {"Volume", "Volumes", {"*"}, {"????"}},
        {"WAV File", "WAV Files", {"wav"}, {"WAVE", "WAV ", ".WAV"}},
        {"AIFF File", "AIFF Files", {"aif", "aiff"}, {"AIFF"}},
        {"SD2 File", "SD2 Files", {"sd2"}, {"Sd2f"}},
        {"MIDI File", "MIDI Files", {"mid"}, {"Midi"}},
        {"Executable File", "Executable Files", {"app"}, {"APPL"}},
        {"Dynamic Link Library", "Dynamic Link Libraries", {"dylib"}, {"BNDL", "aPcs"}},
        {"GIF File", "GIF Files", {"gif"}, {"GIF "}},
        {"Bitmap File", "Bitmap Files", {"bmp"}, {"BMPf"}},
        {"Picture File", "Picture Files", {"pic"}, {"PICT"}},
        {"JPEG File", "JPEG Files", {"jpeg", "jpg", "jpe", "jfif", "jif"}, {"JPEG"}},
        {"PNG File", "PNG Files", {"png"}, {"PNGf"}},
        {"True Type Font", "True Type Fonts", {"ttf"}, {"tfil"}},
        {"XML File", "XML Files", {"xml"}, {"????"}},
    };
    const auto& registered = FileTypeManager::registeredTypes();
    ASSERT_EQ(registered.size(), std::size(types));
    for (std::size_t i = 0; i < std::size(types); ++i) {
        SCOPED_TRACE(types[i].description);
        const FileTypeDescr& t = *registered[i];
        EXPECT_EQ(FileTypeManager::getStdType(i), &t);
        EXPECT_EQ(t.description, types[i].description);
        EXPECT_EQ(t.groupDescription, types[i].plural);
        EXPECT_EQ(t.extensions, types[i].extensions);
        ASSERT_EQ(t.macTypes.size(), types[i].codes.size());
        for (std::size_t c = 0; c < t.macTypes.size(); ++c) {
            // Five zeroed bytes leave a NUL after the four copied characters, and codes with a
            // trailing space such as "WAV " keep that space.
            char chars[5] = {};
            std::copy_n(types[i].codes[c], 4, chars);
            EXPECT_EQ(t.macTypes[c], FileTypeMacMagic(chars));
        }
        // Each type has its own group of the same two names, holding it alone.
        ASSERT_NE(t.group, nullptr);
        // The type's own group sits at the same index i, so the first 16 groups are one per type.
        EXPECT_EQ(t.group, FileTypeManager::registeredGroups()[i].get());
        EXPECT_EQ(t.group->description, types[i].description);
        EXPECT_EQ(t.group->pluralDescription, types[i].plural);
        EXPECT_EQ(groupMembers(t.group), std::vector<std::string>{types[i].description});
    }

    const struct {
        FileTypeManager::eStdGroupType index;
        const char* plural;
        std::vector<std::string> members;
    } groups[] = {
        {FileTypeManager::eStdGroupAllFiles, "All Files", {"Unknown"}},
        {FileTypeManager::eStdGroupAudio, "Audio Files", {"WAV File", "AIFF File", "SD2 File"}},
        {FileTypeManager::eStdGroupSamples, "Sample Files", {}},
        {FileTypeManager::eStdGroupBitmaps, "Bitmap Files", {}},
        {FileTypeManager::eStdGroupMidiSequences, "Midi Sequences", {"MIDI File"}},
    };
    // 16 per-type groups plus the standard groups. With this count, the four standard indices
    // other than AllFiles must fall in positions 16 to 19, which is what 16 + index - 1 checks.
    ASSERT_EQ(FileTypeManager::registeredGroups().size(), 20u);
    for (const auto& g : groups) {
        const FileTypeGroupDescr* group = FileTypeManager::getStdGroup(g.index);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->pluralDescription, g.plural);
        EXPECT_EQ(groupMembers(group), g.members) << g.plural;
        if (g.index != FileTypeManager::eStdGroupAllFiles) {
            EXPECT_EQ(group, FileTypeManager::registeredGroups()[16 + g.index - 1].get());
        }
    }
    // The bitmap group is one of its own, not the group of the bitmap type.
    EXPECT_NE(FileTypeManager::getStdGroup(FileTypeManager::eStdGroupBitmaps), registered[10]->group);
    // A null group falls back to the All Files group.
    EXPECT_EQ(FileTypeManager::getGroupDescrFor(nullptr)->pluralDescription, "All Files");
    // A non-null group is given back unchanged.
    EXPECT_EQ(FileTypeManager::getGroupDescrFor(registered[3]->group), registered[3]->group);
}

TEST_F(FileTypeManagerTest, StandardBatchIsClosedAfterInit)
{
    // A second init succeeds without adding another batch.
    EXPECT_TRUE(FileTypeManager::init());
    EXPECT_EQ(FileTypeManager::registeredTypes().size(), 16u);
    // Registering after init is refused with nullptr.
    EXPECT_EQ(FileTypeManager::registerType("Text File", "Text Files", "txt", FileTypeMacMagic("TEXT")), nullptr);
    EXPECT_EQ(FileTypeManager::registerGroup("Text File", "Text Files"), nullptr);

    FileTypeDescr stranger;
    // An extension for a type that is not in the registry is ignored.
    FileTypeManager::registerExtensionForType("txt", &stranger);
    EXPECT_TRUE(stranger.extensions.empty());
    // An extension for a registered type is appended at the end of its list.
    FileTypeManager::registerExtensionForType("wave", FileTypeManager::getStdType(3));
    EXPECT_EQ(FileTypeManager::getStdType(3)->extensions.back(), "wave");
}

TEST_F(FileTypeManagerTest, OnlyTheLatestBatchCanBeUndone)
{
    const FileTypeManager::RegistrationHandle handles[] = {{-1, -1, -1}, {5, 0, 0}, {1, 0, 0}, {0, -1, 0}};
    // Each handle tried leaves all 16 types and 20 groups in place, so the standard batch is never
    // removed through them.
    for (auto h : handles) {
        FileTypeManager::unregister(h);
        EXPECT_EQ(FileTypeManager::registeredTypes().size(), 16u) << h.number;
        EXPECT_EQ(FileTypeManager::registeredGroups().size(), 20u) << h.number;
    }
}

TEST(FileTypeManagerLifecycle, DeInitThenInitGivesTheStandardSetAgain)
{
    ASSERT_TRUE(FileTypeManager::init());
    FileTypeManager::deInit();
    // After deInit the lists are empty and the group lookups give null instead of old pointers.
    EXPECT_FALSE(FileTypeManager::isInitialized());
    EXPECT_TRUE(FileTypeManager::registeredTypes().empty());
    EXPECT_TRUE(FileTypeManager::registeredGroups().empty());
    // Nothing points at the freed registry.
    EXPECT_EQ(FileTypeManager::getStdGroup(FileTypeManager::eStdGroupAudio), nullptr);
    EXPECT_EQ(FileTypeManager::getGroupDescrFor(nullptr), nullptr);
    // A second deInit on an empty registry must be harmless to the next init.
    FileTypeManager::deInit();

    ASSERT_TRUE(FileTypeManager::init());
    EXPECT_EQ(FileTypeManager::registeredTypes().size(), 16u);
    EXPECT_EQ(FileTypeManager::registeredGroups().size(), 20u);
    // Re-init rebuilds the audio group with its three member types.
    EXPECT_EQ(FileTypeManager::getStdGroup(FileTypeManager::eStdGroupAudio)->types.size(), 3u);
    FileTypeManager::deInit();
}

} // namespace
