/*
 * Checks the offset file of a dataset folder and the stored setup values. Files are written and
 * read back in sandbox folders, with failures provoked by a size limit, a directory in the file's
 * place and a missing folder. Settings are written together, then read both through
 * ReadSetupSettings and directly by key, which pins the section and key names.
 */
#include "lumivol/setup/HuOffsetFile.h"
#include "lumivol/setup/SetupSettings.h"
#include "platform/Profile.h"
#include "platform/tests/FileSizeLimit.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace lumivol;

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // The marker text keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString MakeFolder(const char* name)
{
    const QString folder = testsupport::sandboxDir() + "/" + name;
    QDir().mkpath(folder);
    return folder;
}

TEST(HuOffsetFile, HoldsExactlyTheNumberAndReplacesAnOldFile)
{
    const QString folder = MakeFolder("dataset");
    struct Case {
        int16_t offset;
        QByteArray expected;
    };
    const Case cases[] = {{-24, "-24"}, {0, "0"}, {25, "25"}, {-32768, "-32768"}, {32767, "32767"}};
    // The old content is longer than every number written below, so a write that did not shorten
    // the file would leave old characters behind.
    QFile old(HuOffsetFilePath(folder));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("1234567890\r\n");
    old.close();
    for (const Case& c : cases) {
        QString reason;
        ASSERT_TRUE(WriteHuOffsetFile(folder, c.offset, &reason)) << reason.toStdString();
        EXPECT_EQ(ReadFile(folder + "/_Offset.txt"), c.expected);
    }
    // Hidden files are listed too, so a temporary file left in the folder would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"_Offset.txt"});
    EXPECT_TRUE(WriteHuOffsetFile(QString(), -5));  // host data: no folder, nothing to write
}

TEST(HuOffsetFile, AFileThatCannotBeWrittenKeepsTheOldOneAndGivesTheReason)
{
    const QString folder = MakeFolder("dataset");
    QFile old(HuOffsetFilePath(folder));
    // Opening with WriteOnly empties the file, so content from another test in the same folder
    // does not carry over.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("25");
    old.close();
    {
        // The new text is longer than the process may write.
        const testsupport::FileSizeLimit limit(2);
        QString reason;
        // -123 needs four bytes where two are allowed; the old "25" just fits.
        EXPECT_FALSE(WriteHuOffsetFile(folder, -123, &reason));
        EXPECT_EQ(reason, "The file size exceeds the limit allowed and cannot be saved.");
    }
    EXPECT_EQ(ReadFile(folder + "/_Offset.txt"), "25");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"_Offset.txt"});

    // A directory with the file's name stands in the way; the write must fail and leave it a
    // directory.
    const QString blocked = MakeFolder("blocked");
    ASSERT_TRUE(QDir().mkpath(blocked + "/_Offset.txt"));
    QString reason;
    EXPECT_FALSE(WriteHuOffsetFile(blocked, -24, &reason));
    EXPECT_EQ(reason, "Access is denied.");
    EXPECT_TRUE(QFileInfo(blocked + "/_Offset.txt").isDir());
    // Here the folder itself does not exist, and the wording of the reason is left open.
    EXPECT_FALSE(WriteHuOffsetFile(blocked + "/gone", -24, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST(SetupSettings, DefaultsAndRoundTrip)
{
    platform::Profile profile("Norvane", "Lumivol");
    const SetupSettings defaults = ReadSetupSettings(&profile);
    EXPECT_TRUE(defaults.autoVol);
    EXPECT_EQ(defaults.huOffset, 0);
    WriteSetupSettings(SetupSettings{false, -24}, &profile);
    const SetupSettings read = ReadSetupSettings(&profile);
    EXPECT_FALSE(read.autoVol);
    EXPECT_EQ(read.huOffset, -24);
    // The default 7 differs from both numbers written, so a wrong key or a lost write would show
    // up as 7.
    EXPECT_EQ(profile.getInt("Default Settings", "AutoVol", 7), 0);
    EXPECT_EQ(profile.getInt("Default Settings", "HUOffset", 7), -24);
    // A stored number outside 16 bits is read as it is: no offset, never a wrapped one.
    profile.writeInt("Default Settings", "HUOffset", 70000);
    EXPECT_EQ(ReadSetupSettings(&profile).huOffset, 70000);
    EXPECT_EQ(SixteenBitOffset(70000), std::nullopt);
    EXPECT_EQ(SixteenBitOffset(-32769), std::nullopt);
    EXPECT_EQ(SixteenBitOffset(-32768), int16_t(-32768));
    EXPECT_EQ(SixteenBitOffset(32767), int16_t(32767));
}

}  // namespace

TEST(HuOffsetFile, OnlyARegularFileIsRead)
{
    const QString folder = MakeFolder("reading");
    EXPECT_EQ(ReadHuOffsetFileLine(folder), std::nullopt);
    QFile file(HuOffsetFilePath(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("-24\r\nsecond line");
    file.close();
    // Only the first line comes back, and its CR LF ending arrives as a single newline.
    EXPECT_EQ(ReadHuOffsetFileLine(folder), QByteArray("-24\n"));
    // A pipe without a writer would block a reader that waits for one.
    ASSERT_TRUE(QFile::remove(HuOffsetFilePath(folder)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(HuOffsetFilePath(folder)).constData(), 0600), 0);
    EXPECT_EQ(ReadHuOffsetFileLine(folder), std::nullopt);
}
