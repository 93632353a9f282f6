// Study-state files: names, the exact UTF-16 bytes, free names under the shared
// mutex across processes, and no partial file after a failed write.

#include "common/files/StudyStateFile.h"
#include "common/log/ApplicationLog.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/resource.h>

using common::AddItem;
using common::CApplicationLog;
using common::GetStudyStateSourceName;
using common::GetStudyStateTypeName;
using common::StudyStateComputerName;

namespace {

QString root()
{
    return testsupport::sandboxDir() + "/images";
}

QString statusFolder()
{
    return root() + "/(ServerStatus)";
}

// Builds the expected file: the mark once, then each line with a bare LF. utf16() yields units in
// host byte order, so the FF FE mark fits a little-endian machine.
QByteArray utf16File(const QStringList& lines)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& line : lines) {
        const QString withEnd = line + "\n";
        bytes.append(reinterpret_cast<const char*>(withEnd.utf16()), withEnd.size() * 2);
    }
    return bytes;
}

QByteArray contents(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString applicationLogText()
{
    QFile f(CApplicationLog::GetInstance().FilePath(CApplicationLog::kApplicationLog));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

class StudyStateFile : public ::testing::Test {
protected:
    // Write() does not create the status folder, as
    // MissingStatusFolderWritesNothingAndLogsTheError shows, so it has to exist before each test.
    void SetUp() override { QDir().mkpath(statusFolder()); }
};

}  // namespace

TEST_F(StudyStateFile, AddItemWritesItsLinesByteForByte)
{
    const QString study = QString::fromUtf8("M\xC3\xBCller^J\xC3\xBCrgen/1.2.3");
    // A tick above the signed range shows that the two forms differ: the file name carries it as
    // unsigned hex, 89abcdef, while the text holds the signed decimal, 2309737967 - 4294967296 =
    // -1985229329.
    AddItem item(root(), study, "WS01", 0x89ABCDEFu);
    ASSERT_TRUE(item.Write());
    const QString path = statusFolder() + "/ss_02_WS01_89abcdef_04.txt";
    // The fifth line is the full path of the file itself, so the content can only be composed once
    // a free name has been settled.
    EXPECT_EQ(contents(path), utf16File({"ADD", "FETCHWELL", "WS01", "-1985229329", path, root(), "FETCHWELL", study}));
    EXPECT_TRUE(applicationLogText().contains("| INFO |   FETCHWELL Added  " + study + " |"));
}

TEST_F(StudyStateFile, SameTickTakesTheNextFreeName)
{
    AddItem first(root(), "a", "WS01", 41);
    AddItem second(root(), "b", "WS01", 41);
    ASSERT_TRUE(first.Write());
    ASSERT_TRUE(second.Write());
    // Tick 41 is hex 29, which the first item has taken, so the second moves on to 42, hex 2a.
    EXPECT_EQ(second.tick(), 42u);
    EXPECT_TRUE(QFileInfo::exists(statusFolder() + "/ss_02_WS01_00000029_04.txt"));
    // The text must carry the tick that was finally used, not the one passed in. The literal is
    // split after the first NUL because "\02" would be read as one octal escape.
    EXPECT_TRUE(contents(statusFolder() + "/ss_02_WS01_0000002a_04.txt").contains(QByteArray("4\0" "2\0\n\0", 6)));
}

TEST_F(StudyStateFile, PlantedLinksAreLeftAloneAndTheNextNameTaken)
{
    // One link points at a file outside the folder, one nowhere (where a file would be
    // created through it).
    const QString outside = testsupport::sandboxDir() + "/outside.txt";
    {
        QFile target(outside);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("keep");
    }
    const QString first = statusFolder() + "/ss_02_WS01_00000029_04.txt";
    const QString second = statusFolder() + "/ss_02_WS01_0000002a_04.txt";
    ASSERT_TRUE(QFile::link(outside, first));
    ASSERT_TRUE(QFile::link(testsupport::sandboxDir() + "/created-through-a-link.txt", second));
    AddItem item(root(), "s", "WS01", 41);
    ASSERT_TRUE(item.Write());
    // Ticks 41 and 42 are both occupied by links, the dangling one included, so the item ends at
    // 43, hex 2b.
    EXPECT_EQ(item.tick(), 43u);
    EXPECT_EQ(contents(outside), "keep");
    // exists() follows links, so the target's own path is checked here: a write through the
    // dangling link would have created it.
    EXPECT_FALSE(QFileInfo::exists(testsupport::sandboxDir() + "/created-through-a-link.txt"));
    EXPECT_TRUE(QFileInfo(statusFolder() + "/ss_02_WS01_0000002b_04.txt").isFile());
}

TEST_F(StudyStateFile, UnreadableComputerNameBecomesBadComputer)
{
    // A null name stands for a computer name that could not be read. The item still gets written,
    // with a fixed word in its place.
    AddItem item(root(), "s", QString(), 7);
    ASSERT_TRUE(item.Write());
    EXPECT_TRUE(QFileInfo::exists(statusFolder() + "/ss_02_BadComputer_00000007_04.txt"));
    EXPECT_FALSE(StudyStateComputerName().isEmpty());
    EXPECT_LE(StudyStateComputerName().size(), 15);
}

TEST_F(StudyStateFile, MissingStatusFolderWritesNothingAndLogsTheError)
{
    const QString otherRoot = testsupport::sandboxDir() + "/elsewhere";
    QDir().mkpath(otherRoot);
    AddItem item(otherRoot, "s", "WS01", 1);
    EXPECT_FALSE(item.Write());
    // The folder stays empty, so a failed Write() leaves behind neither the missing status folder
    // nor a file.
    EXPECT_TRUE(QDir(otherRoot).isEmpty());
    EXPECT_TRUE(applicationLogText().contains("| ERROR | StudyStateItem::OpenFile() Error opening " + otherRoot +
                                              "/(ServerStatus)/ss_02_WS01_00000001_04.txt: "));
}

TEST(StudyStateNames, TypeAndSourceNames)
{
    EXPECT_EQ(GetStudyStateTypeName(6), "DELETE_TYPE");
    EXPECT_EQ(GetStudyStateTypeName(7), "UNKNOWN_TYPE");
    EXPECT_EQ(GetStudyStateSourceName(4), "FETCHWELL");
    EXPECT_EQ(GetStudyStateSourceName(0), "NONE");
    // Source numbers outside the known range, negative ones included, give "NONE" and do not index
    // past a table.
    EXPECT_EQ(GetStudyStateSourceName(-1), "NONE");
}

// ---- a failing write ----------------------------------------------------------------

namespace {

// A file-size limit far below one study-state file makes the first write fail.
testsupport::ChildRegistration smallDisk("studystate-small-disk", [](const QStringList& args) {
    // By default SIGXFSZ ends the process. Ignored, it lets the oversized write return an error
    // that Write() can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // The mark and the first three lines already take 2 + 8 + 20 + 10 = 40 bytes, so the whole
    // file cannot fit. The limit holds for the entire process, hence the child.
    rlimit limit{40, 40};
    setrlimit(RLIMIT_FSIZE, &limit);
    AddItem item(args[0], "series/with/a/long/enough/name", "WS01", 5);
    // The result is turned round: exit code 0 means that Write() failed as intended.
    return item.Write() ? 1 : 0;
});

}  // namespace

TEST_F(StudyStateFile, WriteErrorRemovesThePartialFileAndFails)
{
    EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "studystate-small-disk", root()}), 0);
    EXPECT_TRUE(QDir(statusFolder()).isEmpty());
}

// ---- many processes at once -----------------------------------------------------

namespace {

constexpr int kProcesses = 6;
constexpr int kItemsEach = 20;

testsupport::ChildRegistration writer("studystate-writer", [](const QStringList& args) {
    for (int i = 0; i < kItemsEach; ++i) {
        // Every item starts from tick 1000 with the same computer name, so all the processes
        // compete for the same file names. The study text, such as "p3/7", is what tells the items
        // apart.
        AddItem item(args[0], args[1] + "/" + QString::number(i), "WS01", 1000);
        if (!item.Write())
            return 1;
    }
    return 0;
});

}  // namespace

TEST_F(StudyStateFile, ProcessesWritingAtOnceGetDistinctWholeFiles)
{
    std::vector<std::unique_ptr<QProcess>> children;
    // All children are started before any is waited for, so that their writes overlap. The
    // pointers are needed because a QProcess can be neither copied nor moved.
    for (int p = 0; p < kProcesses; ++p) {
        auto child = std::make_unique<QProcess>();
        child->start(testsupport::selfPath(), {"--child", "studystate-writer", root(), "p" + QString::number(p)});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(60000));
        EXPECT_EQ(child->exitCode(), 0);
    }
    // The hex ticks are padded to eight digits, so sorting by name is also sorting by tick.
    const QStringList names = QDir(statusFolder()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), kProcesses * kItemsEach);
    std::set<QString> studies;
    for (int i = 0; i < names.size(); ++i) {
        const QString path = statusFolder() + "/" + names[i];
        // The 120 items must fill ticks 1000 to 1119 (hex 3e8 to 45f) without a gap, so the
        // position in the sorted list gives the tick.
        const quint32 tick = 1000 + i;
        EXPECT_EQ(names[i], QStringLiteral("ss_02_WS01_%1_04.txt").arg(tick, 8, 16, QChar('0')));
        const QByteArray bytes = contents(path);
        // Skips the two bytes of the mark and counts the remainder in 16-bit units.
        const QStringList lines = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                     (bytes.size() - 2) / 2).split("\n");
        // Eight lines, each ended by LF, split into nine parts, the last one empty.
        ASSERT_EQ(lines.size(), 9);
        // Which process won which tick is not known in advance, so the study line is taken from
        // the file itself. The set then shows that no study was lost or written twice.
        EXPECT_EQ(bytes, utf16File({"ADD", "FETCHWELL", "WS01", QString::number(tick), path, root(), "FETCHWELL",
                                    lines[7]}));
        studies.insert(lines[7]);
    }
    EXPECT_EQ(studies.size(), static_cast<size_t>(kProcesses * kItemsEach));
}
