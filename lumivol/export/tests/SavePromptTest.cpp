/*
 * Checks how the name of an export file is chosen, corrected and remembered. FixExtension is
 * tested alone on a table of paths; PromptSaveFile is then driven through a planned file picker
 * and planned message box answers. The picker requests show what was proposed, and the profile
 * settings show what was stored for the next export.
 */
#include "lumivol/export/SavePrompt.h"
#include "platform/MessageBoxService.h"
#include "platform/Profile.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/RecordingSaveFilePicker.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace lumivol;

namespace {

TEST(FixExtension, TheExportsExtensionReplacesAnyOtherOrIsAdded)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    };
    // Only the last extension counts, so "scan.v2.tiff" keeps ".v2", and a dot in a folder name is
    // not taken for one. The comparison ignores case, which is why "scan.JPG" stays as it is, and
    // a bare final dot is not doubled.
    const Case cases[] = {
        {"/data/scan.png", "jpg", "/data/scan.jpg"},
        {"/data/scan", "jpg", "/data/scan.jpg"},
        {"/data/scan.JPG", "jpg", "/data/scan.JPG"},
        {"/data/scan.jpeg", "jpg", "/data/scan.jpg"},
        {"/data/scan.", "tif", "/data/scan.tif"},
        {"/data/scan.v2.tiff", "tif", "/data/scan.v2.tif"},
        {"/data.d/scan", "tif", "/data.d/scan.tif"},
        {"scan.bmp", "tif", "scan.tif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixExtension(c.path, c.ext), c.expected) << c.path;
}

struct PromptFixture {
    PromptFixture() : profile("Norvane", "Lumivol"), folder(testsupport::sandboxDir() + "/exports")
    {
        QDir().mkpath(folder);
    }
    QString setting(const char* key) { return profile.getString("Default Settings", key, "<none>"); }

    platform::Profile profile;
    QString folder;
    testsupport::RecordingSaveFilePicker picker;
    testsupport::RecordingMessageBoxService boxes;
};

TEST(PromptSaveFile, TheFirstExportProposesTempJpgAndRemembersTheChoice)
{
    PromptFixture f;
    f.picker.planChoice(f.folder + "/scan.png");
    QString target;
    ASSERT_TRUE(PromptSaveFile("jpg", target, &f.profile));
    EXPECT_EQ(target, f.folder + "/scan.jpg");
    ASSERT_EQ(f.picker.requests().size(), 1u);
    EXPECT_EQ(f.picker.requests()[0].title, "Save As");
    EXPECT_EQ(f.picker.requests()[0].folder, QDir::tempPath() + "/");
    EXPECT_EQ(f.picker.requests()[0].fileName, "temp.jpg");
    // Despite its name this setting holds the whole file path, with the corrected extension. "Last
    // Output Folder" holds only the folder, with a slash at the end.
    EXPECT_EQ(f.setting("JPEG Output Folder"), f.folder + "/scan.jpg");
    EXPECT_EQ(f.setting("Last Output Folder"), f.folder + "/");
    EXPECT_EQ(f.setting("TIFF Output Folder"), "<none>");
    EXPECT_EQ(f.boxes.count(), 0);

    // The next TIFF starts from its own default, the next JPEG from the last one.
    f.picker.planCancel();
    f.picker.planCancel();
    // The extension is accepted in upper case and is passed on as given, which makes the proposed
    // name "temp.TIF".
    EXPECT_FALSE(PromptSaveFile("TIF", target, &f.profile));
    EXPECT_FALSE(PromptSaveFile("jpg", target, &f.profile));
    EXPECT_EQ(f.picker.requests()[1].fileName, "temp.TIF");
    EXPECT_EQ(f.picker.requests()[2].folder, f.folder + "/");
    // The stored JPEG path is split again into folder and file name for the next proposal.
    EXPECT_EQ(f.picker.requests()[2].fileName, "scan.jpg");
}

TEST(PromptSaveFile, CancelAndOtherExtensionsChangeNothing)
{
    PromptFixture f;
    QString target = "unchanged";
    f.picker.planCancel();
    EXPECT_FALSE(PromptSaveFile("tif", target, &f.profile));
    EXPECT_FALSE(PromptSaveFile("png", target, &f.profile));
    EXPECT_EQ(f.picker.requests().size(), 1u);  // png never asks
    EXPECT_EQ(target, "unchanged");
    EXPECT_EQ(f.setting("TIFF Output Folder"), "<none>");
    EXPECT_EQ(f.setting("Last Output Folder"), "<none>");
}

TEST(PromptSaveFile, TheReplaceQuestionNamesTheFileWithItsFinalExtension)
{
    PromptFixture f;
    QFile existing(f.folder + "/scan.jpg");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // "scan.png" does not exist, but "scan.jpg", the file that would be written, does.
    f.picker.planChoice(f.folder + "/scan.png");
    f.boxes.planAnswer(platform::kIdNo);
    QString target;
    EXPECT_FALSE(PromptSaveFile("jpg", target, &f.profile));
    ASSERT_EQ(f.boxes.count(), 1);
    EXPECT_EQ(f.boxes.boxes()[0].text, "scan.jpg already exists.\nDo you want to replace it?");
    EXPECT_EQ(f.boxes.boxes()[0].caption, "Save As");
    // The flags also carry other bits, so the mask picks out the buttons alone.
    EXPECT_EQ(f.boxes.boxes()[0].flags & platform::kMbButtonMask, unsigned(platform::kMbYesNo));
    // Answering No ends the prompt with false and stores nothing; the setting is written only once
    // the target is final.
    EXPECT_EQ(f.setting("JPEG Output Folder"), "<none>");

    f.picker.planChoice(f.folder + "/scan");
    f.boxes.planAnswer(platform::kIdYes);
    ASSERT_TRUE(PromptSaveFile("jpg", target, &f.profile));
    EXPECT_EQ(target, f.folder + "/scan.jpg");
    EXPECT_EQ(f.setting("JPEG Output Folder"), target);
}

}  // namespace
