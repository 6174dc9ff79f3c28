/*
 * Tests the folder alias map in Qor::GP::DETAIL, which maps absolute folder paths to the last path
 * name in brackets. The tests work directly on the shared statics s_mapSymbolicFolders and
 * s_bSymbolicFoldersInitialized. The fixture clears both before and after each test so that the
 * fill-once flag cannot carry over from one test to the next. initFileNameAliasMap is checked with
 * the default lookups, driven by environment variables, and with an explicit list of FolderQuery
 * callables.
 */
#include "gp/FileNameAliases.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <boost/filesystem/exception.hpp>

namespace {

using namespace Qor::GP::DETAIL;
using testing_support::ScopedEnv;

class FileNameAliases : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Both statics must be cleared together: if only the map were cleared, the set flag would make
    // initFileNameAliasMap add nothing.
    static void reset()
    {
        s_mapSymbolicFolders.clear();
        s_bSymbolicFoldersInitialized = false;
    }
};

TEST_F(FileNameAliases, AliasIsTheLastNameInBrackets)
{
    // The trailing slash is dropped from the key, so "/home/ann/Documents/" becomes
    // "/home/ann/Documents" with alias "[Documents]". The relative path and the root are not
    // added.
    addAlias("/home/ann/Documents/");
    addAlias("/home/ann/Music");
    addAlias("relative");
    addAlias("/");
    EXPECT_EQ(s_mapSymbolicFolders, (std::map<std::string, std::string>{{"/home/ann/Documents", "[Documents]"},
                                                                         {"/home/ann/Music", "[Music]"}}));
}

TEST_F(FileNameAliases, MapIsFilledOnceFromTheUsersFolders)
{
    ScopedEnv home("HOME", "/home/ann");
    // A config folder that does not exist means no user-dirs file is read. Documents and pictures
    // therefore fall back to folders under HOME, and music comes from its variable.
    ScopedEnv config("XDG_CONFIG_HOME", "/nonexistent");
    ScopedEnv docs("XDG_DOCUMENTS_DIR", std::nullopt);
    ScopedEnv music("XDG_MUSIC_DIR", "/srv/tunes");
    ScopedEnv pictures("XDG_PICTURES_DIR", std::nullopt);
    ScopedEnv data("XDG_DATA_DIRS", "/usr/share");
    initFileNameAliasMap();
    EXPECT_TRUE(s_bSymbolicFoldersInitialized);
    EXPECT_EQ(s_mapSymbolicFolders, (std::map<std::string, std::string>{{"/usr/share", "[share]"},
                                                                         {"/home/ann", "[ann]"},
                                                                         {"/home/ann/Documents", "[Documents]"},
                                                                         {"/srv/tunes", "[tunes]"},
                                                                         {"/home/ann/Pictures", "[Pictures]"}}));
    // Only the map is emptied and the flag stays set, so the second call must add nothing.
    s_mapSymbolicFolders.clear();
    initFileNameAliasMap();
    EXPECT_TRUE(s_mapSymbolicFolders.empty()) << "filled only once";
}

TEST_F(FileNameAliases, AFolderThatCannotBeFoundIsSkipped)
{
    // The middle query throws. The expected map shows that the other two are still added and that
    // the exception does not escape.
    const FolderQuery folders[] = {
        [] { return std::string("/srv/data"); },
        []() -> std::string { throw boost::filesystem::filesystem_error("no folder", boost::system::error_code()); },
        [] { return std::string("/home/ann/Music"); },
    };
    EXPECT_NO_THROW(initFileNameAliasMap(folders));
    EXPECT_TRUE(s_bSymbolicFoldersInitialized);
    EXPECT_EQ(s_mapSymbolicFolders,
              (std::map<std::string, std::string>{{"/srv/data", "[data]"}, {"/home/ann/Music", "[Music]"}}));
}

TEST_F(FileNameAliases, FilledWithoutTheHomeVariable)
{
    // HOME is removed for this test only; the data folder must still be mapped.
    ScopedEnv home("HOME", std::nullopt);
    ScopedEnv data("XDG_DATA_DIRS", "/usr/share");
    // Without $HOME the password database answers; either way nothing may throw, and the map
    // is marked filled.
    EXPECT_NO_THROW(initFileNameAliasMap());
    EXPECT_TRUE(s_bSymbolicFoldersInitialized);
    EXPECT_EQ(s_mapSymbolicFolders.count("/usr/share"), 1u);
}

} // namespace
