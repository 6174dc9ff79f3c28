/*
 * Tests drive FileDialog against a scripted FilePanel. Each test scripts the panel's reply with
 * scriptAnswer and calls doModal with an action. It then checks the returned flag, getFileName,
 * and the Properties that FilePanel::shown() recorded for each panel in the order shown. The
 * fixture resets FilePanel before every test, so shown() holds only the panels of the current
 * test.
 */
#include "UiaFixture.h"

#include "gp/FileTypeManager.h"
#include "platform/appkit/FilePanel.h"
#include "uia/FileDialog.h"

namespace {

using namespace appkit_test;
using Qor::UIA::FileDialog;

class FileDialogTest : public AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        // FilePanel's scripted state is static and shared across tests. Without this reset, counts
        // such as the 2u below would include panels from earlier tests.
        FilePanel::resetForTests();
    }
};

TEST_F(FileDialogTest, UnknownActionShowsNoPanel)
{
    FileDialog dialog;
    // 3 and -1 are not actions doModal handles: it returns false, and the empty shown() proves no
    // panel was opened for them.
    EXPECT_FALSE(dialog.doModal(3, nullptr));
    EXPECT_FALSE(dialog.doModal(-1, nullptr));
    EXPECT_TRUE(FilePanel::shown().empty());
}

TEST_F(FileDialogTest, CancelGivesFalseAndAnEmptyResult)
{
    FileDialog dialog;
    FilePanel::scriptAnswer({FilePanel::kOK, {"/tmp/first.txt"}});
    ASSERT_TRUE(dialog.doModal(FileDialog::eOpenFile, nullptr));
    EXPECT_EQ(dialog.getFileName(), "/tmp/first.txt");
    // The cancelled reply still carries a path, but doModal returns false and clears the name kept
    // from the earlier OK.
    FilePanel::scriptAnswer({FilePanel::kCancel, {"/tmp/ignored.txt"}});
    EXPECT_FALSE(dialog.doModal(FileDialog::eOpenFile, nullptr));
    EXPECT_EQ(dialog.getFileName(), "");
}

TEST_F(FileDialogTest, PanelPropertiesByAction)
{
    FileDialog dialog;
    dialog.setCaption("Save the log");
    dialog.setInitialFile("/home/user/logs/update.log");
    FilePanel::scriptAnswer({FilePanel::kOK, {"/home/user/logs/new.log"}});
    ASSERT_TRUE(dialog.doModal(FileDialog::eSaveFile, nullptr));
    EXPECT_EQ(dialog.getFileName(), "/home/user/logs/new.log");

    FileDialog folder;
    // setShowExtensions(true) appears on the recorded panel as bExtensionHidden being false.
    folder.setShowExtensions(true);
    FilePanel::scriptAnswer({FilePanel::kOK, {"/home/user"}});
    ASSERT_TRUE(folder.doModal(FileDialog::eChooseFolder, nullptr));

    // Each doModal call records one Properties entry, so index 0 is the save panel and index 1 the
    // folder chooser.
    ASSERT_EQ(FilePanel::shown().size(), 2u);
    const FilePanel::Properties& save = FilePanel::shown()[0];
    EXPECT_EQ(save.kind, FilePanel::Kind::Save);
    EXPECT_EQ(save.title, "Save the log");
    // The folder of the file opens, the name goes to the name field.
    EXPECT_EQ(save.directory, "/home/user/logs");
    EXPECT_EQ(save.nameFieldValue, "update.log");
    const FilePanel::Properties& choose = FilePanel::shown()[1];
    EXPECT_EQ(choose.kind, FilePanel::Kind::Open);
    EXPECT_TRUE(choose.bCanChooseDirectories);
    EXPECT_FALSE(choose.bCanChooseFiles);
    EXPECT_TRUE(choose.bCanCreateDirectories);
    EXPECT_FALSE(choose.bAllowsMultipleSelection);
    EXPECT_EQ(choose.prompt, "Choose");
    EXPECT_FALSE(choose.bExtensionHidden);
}

TEST_F(FileDialogTest, FileTypesFromTheGroups)
{
    Qor::GP::FileTypeDescr text;
    text.addExtension("txt");
    text.addExtension("log");
    Qor::GP::FileTypeGroupDescr group;
    group.addFileType(text);
    FileDialog dialog;
    dialog.addFileTypeGroup(&group);
    // An empty scripted reply is not an OK, so doModal returns false, yet the panel is still
    // recorded with its file types.
    FilePanel::scriptAnswer({});
    EXPECT_FALSE(dialog.doModal(FileDialog::eOpenFile, nullptr));
    ASSERT_EQ(FilePanel::shown().size(), 1u);
    // Every extension of every type in the group is passed, in the order they were added.
    EXPECT_EQ(FilePanel::shown()[0].allowedFileTypes, (std::vector<std::string>{"txt", "log"}));
    EXPECT_FALSE(FilePanel::shown()[0].bAllowsOtherFileTypes);
    EXPECT_FALSE(FilePanel::shown()[0].bCanCreateDirectories);
}

} // namespace
