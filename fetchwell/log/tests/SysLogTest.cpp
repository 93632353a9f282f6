// Fetchwell's program log: lines, rotation into ten older files, View and Clear, and
// many threads and processes writing one file.

#include "fetchwell/log/SysLog.h"
#include "platform/DesktopService.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

namespace fetchwell {

namespace {

// Has to equal kSizeLimit in SysLog.cpp, which is local to that file: 5 * 1048576 = 5242880. The
// boundary tests depend on the exact byte.
constexpr qint64 kLimit = 5242880;

QString logFolder()
{
    return testsupport::sandboxDir() + "/Halden/Logs";
}

void openLog(CSysLog& log, const QString& folder = logFolder())
{
    log.SetFolder(folder);
    log.SetBaseName("Norvane_Fetchwell");
    log.Open();
}

// Each line ends in CRLF, so the split leaves an empty last item to drop: "a\r\nb\r\n" gives "a",
// "b" and "". An empty file gives an empty list.
QStringList linesOf(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    lines.removeLast();
    return lines;
}

// Brings a log to the limit without writing megabytes: ReadWrite keeps the existing text, and
// resize pads it with zero bytes.
void setSize(const QString& file, qint64 size)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(size));
}

// Stands in as the desktop service for as long as the object lives. It records the path before it
// answers, so refused requests are counted too.
class RecordingDesktop : public platform::DesktopService {
public:
    RecordingDesktop() { platform::setDesktopService(this); }
    ~RecordingDesktop() override { platform::setDesktopService(nullptr); }
    bool openInViewer(const QString& path) override
    {
        opened << path;
        return answer;
    }
    QStringList opened;
    bool answer = true;
};

}  // namespace

TEST(SysLog, WriteBeforeOpenCreatesNothing)
{
    CSysLog log;
    log.SetFolder(logFolder());
    log.SetBaseName("Norvane_Fetchwell");
    EXPECT_FALSE(log.Write("Received Image %d", 1));
    EXPECT_FALSE(QFileInfo::exists(logFolder()));
}

TEST(SysLog, OpenCreatesTheFolderTreeAndNamesTheMutexAfterThePath)
{
    CSysLog log;
    openLog(log);
    EXPECT_TRUE(QFileInfo(logFolder()).isDir());
    EXPECT_EQ(log.Path(), logFolder() + "/Norvane_Fetchwell.log");
    // Replacing '/' alone is enough here as long as the sandbox path holds no backslash or colon.
    EXPECT_EQ(log.MutexName(), QString(log.Path()).replace('/', '_'));
    // The temporary QFile creates an empty file and closes it at the end of the statement; a path
    // that names a file is no folder.
    QFile(logFolder() + "/plain").open(QIODevice::WriteOnly);
    EXPECT_FALSE(CreateFolderTree(logFolder() + "/plain"));
}

TEST(SysLog, LineCarriesLocalTimeAndFormattedMessage)
{
    CSysLog log;
    openLog(log);
    // The percent sign sits in an argument, so it must come through unchanged and not be read as a
    // format.
    ASSERT_TRUE(log.Write("Received Image %d of %s", 3, "50% done"));
    const QStringList lines = linesOf(log.Path());
    ASSERT_EQ(lines.size(), 1);
    const QString time = FormatLogTime(QDateTime::currentDateTime());
    EXPECT_FALSE(time.isEmpty());
    EXPECT_TRUE(lines[0].endsWith(" Received Image 3 of 50% done"));
    // Only the length of the time is compared, since the clock may have passed to the next second
    // after the write.
    EXPECT_EQ(lines[0].size(), time.size() + QStringLiteral(" Received Image 3 of 50% done").size());
}

TEST(SysLog, RotatesOnlyALogLargerThanTheLimit)
{
    for (const qint64 size : {kLimit, kLimit + 1}) {
        QDir(logFolder()).removeRecursively();
        CSysLog log;
        openLog(log);
        ASSERT_TRUE(log.Write("first"));
        setSize(log.Path(), size);
        ASSERT_TRUE(log.Write("next"));
        const bool rotated = size > kLimit;
        EXPECT_EQ(QFileInfo::exists(log.OlderFilePath(1)), rotated) << size;
        // Without a rotation the file holds two lines, "first" and the zero padding that runs into
        // "next"; after one it holds "next" alone.
        EXPECT_EQ(linesOf(log.Path()).size() == 1, rotated) << size;
    }
}

// Lines written together keep their own times and rotate where single lines would:
// the line that finds the log over the limit starts the new file.
TEST(SysLog, LinesWrittenTogetherRotateWhereSingleLinesWould)
{
    CSysLog log;
    openLog(log);
    ASSERT_TRUE(log.Write("first"));
    // Ten bytes below the limit, the first line still goes in. With a 24-character time it takes
    // 24 + 7 = 31 bytes and leaves the file 21 over, so the second line rotates.
    setSize(log.Path(), kLimit - 10);
    const QDateTime morning(QDate(2010, 3, 15), QTime(8, 1, 2));
    const std::vector<SysLogLine> lines = {
        {morning, QStringLiteral("fits")},
        {morning.addSecs(1), QStringLiteral("over the limit now")},
        {morning.addSecs(2), QStringLiteral("after it")},
    };
    ASSERT_TRUE(log.WriteLines(lines));

    QFile older(log.OlderFilePath(1));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_TRUE(older.readAll().endsWith((FormatLogTime(morning) + " fits\r\n").toUtf8()));
    EXPECT_EQ(linesOf(log.Path()), QStringList({FormatLogTime(morning.addSecs(1)) + " over the limit now",
                                                FormatLogTime(morning.addSecs(2)) + " after it"}));
}

TEST(SysLog, ElevenRotationsKeepTheTenNewestOlderFiles)
{
    CSysLog log;
    openLog(log);
    for (int round = 1; round <= 12; ++round) {
        ASSERT_TRUE(log.Write("round %d", round));
        setSize(log.Path(), kLimit + round);  // the size tells which round a file was
    }
    // The twelfth write rotated for the eleventh time: round 11 is 01, round 2 is 10.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(QFileInfo(log.OlderFilePath(n)).size(), kLimit + 12 - n) << n;
    // Round 1 had reached 10 after the tenth rotation; the eleventh put round 2 in its place
    // instead of moving it to 11.
    EXPECT_FALSE(QFileInfo::exists(log.OlderFilePath(11)));
    EXPECT_EQ(QDir(logFolder()).entryList(QDir::Files).size(), 11);
}

// A log stays open between lines; another writer (another process in real use) may
// rotate, clear or remove the file meanwhile, and the next line must still go to the
// file the path names then, never to the renamed or deleted one.
TEST(SysLog, LineAfterAnotherWriterReplacedTheFileGoesToTheCurrentLog)
{
    const std::vector<std::pair<const char*, std::function<void(CSysLog&)>>> replacements = {
        {"rotated", [](CSysLog& other) {
             // The oversized file makes the other writer's next line rotate, so "before" moves to
             // 01 along with the file that kept has been writing to.
             setSize(other.Path(), kLimit + 1);
             ASSERT_TRUE(other.Write("other"));
         }},
        {"cleared", [](CSysLog& other) { other.Clear(); }},
        {"removed", [](CSysLog& other) { ASSERT_TRUE(QFile::remove(other.Path())); }},
    };
    for (const auto& [what, replace] : replacements) {
        QDir(logFolder()).removeRecursively();
        CSysLog kept;
        CSysLog other;
        openLog(kept);
        openLog(other);
        // This write comes before the replacement so that kept has already used the old file when
        // it disappears from the path.
        ASSERT_TRUE(kept.Write("before"));
        replace(other);
        ASSERT_TRUE(kept.Write("after"));
        const QStringList lines = linesOf(kept.Path());
        ASSERT_FALSE(lines.isEmpty()) << what;
        EXPECT_TRUE(lines.last().endsWith(" after")) << what;
        EXPECT_EQ(lines.filter(" before").size(), 0) << what;
    }
}

TEST(SysLog, ViewOpensTheLogInTheDesktopViewerOrSaysWhyNot)
{
    testsupport::RecordingMessageBoxService boxes;
    RecordingDesktop desktop;
    CSysLog log;
    openLog(log);
    ASSERT_TRUE(log.Write("first"));
    log.View();
    EXPECT_EQ(desktop.opened, QStringList{log.Path()});
    EXPECT_EQ(boxes.count(), 0);
    // The desktop has no program for it: said so, not that the file cannot be opened.
    desktop.answer = false;
    log.View();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("No program")) << boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes()[0].text.contains(log.Path()));
    // A log that is not there cannot be opened by any program.
    ASSERT_TRUE(QFile::remove(log.Path()));
    log.View();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes()[1].text, "The log file " + log.Path() + " cannot be opened.");
    // Still two, the successful and the refused request: View never asked the desktop for the
    // missing file.
    EXPECT_EQ(desktop.opened.size(), 2);
}

TEST(SysLog, ClearEmptiesAnExistingLogAndReportsAMissingOne)
{
    testsupport::RecordingMessageBoxService boxes;
    CSysLog log;
    openLog(log);
    // Open creates the folder but no log file, so this first Clear finds nothing to empty.
    log.Clear();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(log.Path()));
    ASSERT_TRUE(log.Write("something"));
    log.Clear();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(log.Path()));
    EXPECT_EQ(QFileInfo(log.Path()).size(), 0);
}

// ---- many writers -------------------------------------------------------------------

namespace {

// Five processes write 5 * 4 * 250 = 5000 short lines, far below the size limit, so no rotation
// spreads them over several files.
constexpr int kThreads = 4;
constexpr int kLines = 250;

// All threads of a process share one CSysLog, while each process has its own. The threads refer to
// log and who, so they must be joined before this function returns; t is copied because the loop
// changes it.
void writeLines(const QString& folder, const QString& who)
{
    CSysLog log;
    openLog(log, folder);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, &who, t] {
            for (int i = 0; i < kLines; ++i)
                log.Write("=== %s thread %d line %d ===", who, t, i);
        });
    }
    for (auto& thread : threads)
        thread.join();
}

// Registered at namespace scope, so it exists before main runs and the test program, started again
// as a child, can find it by name. The folder comes as an argument so that every process writes to
// the same log.
testsupport::ChildRegistration writer("syslog-writer", [](const QStringList& args) {
    writeLines(args[0], args[1]);
    return 0;
});

}  // namespace

TEST(SysLog, ThreadsAndProcessesAppendWholeLines)
{
    constexpr int kProcesses = 4;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < kProcesses; ++p) {
        auto child = std::make_unique<QProcess>();
        child->start(testsupport::selfPath(), {"--child", "syslog-writer", logFolder(), "p" + QString::number(p)});
        children.push_back(std::move(child));
    }
    // The parent writes before it waits for any child, so that the processes can overlap.
    writeLines(logFolder(), "parent");
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(60000));
        EXPECT_EQ(child->exitCode(), 0);
    }
    // Anchored only at the end, because the time in front varies. The match leaves the time out,
    // so captured(0) identifies a line by writer, thread and number.
    const QRegularExpression whole(R"( === (\w+) thread (\d) line (\d+) ===$)");
    std::map<QString, int> seen;
    for (const QString& line : linesOf(logFolder() + "/Norvane_Fetchwell.log")) {
        const auto m = whole.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        ++seen[m.captured(0)];
    }
    // 5000 different keys prove that no line was lost, and a count of 1 for each that none was
    // written twice.
    EXPECT_EQ(seen.size(), static_cast<size_t>((kProcesses + 1) * kThreads * kLines));
    for (const auto& [line, count] : seen)
        EXPECT_EQ(count, 1) << line.toStdString();
}

}  // namespace fetchwell
