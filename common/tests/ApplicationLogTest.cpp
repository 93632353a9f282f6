// The application log: line format, first entry, rotation at its size limit, clean-up
// of old rotated files, and many processes writing one log.

#include "common/log/ApplicationLog.h"
#include "platform/WorkerThread.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>

using common::CApplicationLog;
using common::LogInfo;

namespace {

// Writes logs into a sandbox folder and reads the files back line by line, checking each line
// against one pattern. Most tests use a log with a clock that stands still, so stamps and the
// names of rotated files are known beforehand. A log above its size limit is renamed before the
// next entry, a new file begins with a continuation line, and old rotated files are deleted. Two
// tests start this program again as a child, once to let several processes share a log and once to
// run without rights on the log's folder.
const QRegularExpression kLine(
    R"(^\| +(\d+) \| (\d\d/\d\d/\d{4}) \| (\d\d:\d\d:\d\d\.\d{3}) \| ([A-Z]+) \| (.*) \|$)");
const QDateTime kNow(QDate(2010, 3, 15), QTime(14, 30, 5));

// Lines end in a carriage return and a line feed, so splitting leaves one empty piece after the
// last line, which is removed. An empty file gives that one piece alone and thus no lines; a file
// that cannot be opened gives none either.
QStringList linesOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << file.toStdString();
    QStringList lines = QString::fromUtf8(bytes).split("\r\n");
    lines.removeLast();
    return lines;
}

// Returns the message without the columns before it. A line that does not fit the pattern comes
// back marked as malformed, so the comparison fails and shows the line.
QString textOf(const QString& line)
{
    const auto m = kLine.match(line);
    return m.hasMatch() ? m.captured(5) : QStringLiteral("<malformed: %1>").arg(line);
}

QString logFolder()
{
    return testsupport::sandboxDir() + "/logs";
}

// The moment is captured by value and does not advance, so all entries and rotations of this log
// happen in the same second.
std::unique_ptr<CApplicationLog> logAt(QDateTime now, quint32 sizeLimit = 500000)
{
    CApplicationLog::Options options;
    options.folder = logFolder();
    options.sizeLimit = sizeLimit;
    options.clock = [now] { return now; };
    return std::make_unique<CApplicationLog>(options);
}

// The text is passed as an argument and not as the format, so a percent sign in it has no effect.
void info(CApplicationLog& log, const QString& text)
{
    log.LogV(CApplicationLog::kApplicationLog, CApplicationLog::kInfo, "%s", {text});
}

// Gives a file of an exact size without writing text. The content is zero bytes, which matters to
// tests that later read the file as lines.
void makeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
}

}  // namespace

TEST(ApplicationLog, FirstEntryCreatesFolderAndStartsTheLog)
{
    // The argument contains a percent sign itself; it must come out unchanged and not be read as
    // another conversion.
    LogInfo("Received %d of %s", 3, "50% done");
    const QString file = CApplicationLog::GetInstance().FilePath(CApplicationLog::kApplicationLog);
    EXPECT_TRUE(file.startsWith(testsupport::sandboxDir() + "/data/")) << file.toStdString();

    const QStringList lines = linesOf(file);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(textOf(lines[0]), "Start of application log");
    EXPECT_EQ(textOf(lines[1]), "Received 3 of 50% done");
    const auto m = kLine.match(lines[1]);
    EXPECT_EQ(m.captured(4), "INFO");
    // The first column is the id of the calling thread, right-aligned to at least four characters;
    // a longer id is written in full.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("| %1 | ").arg(::gettid(), 4)));
}

TEST(ApplicationLog, MultiLineMessageGivesTrimmedLinesWithOneStampAndPointDecimals)
{
    // German uses a decimal comma, so the expected 2.50 shows that the log does not follow the
    // locale of the process.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    auto log = logAt(kNow);
    log->LogV(CApplicationLog::kApplicationLog, CApplicationLog::kError, "Value %.2f\n   second  line   \n",
              {2.5});
    std::setlocale(LC_ALL, "C");
    const QStringList lines = linesOf(log->FilePath(CApplicationLog::kApplicationLog));
    // One start line and three lines for the message. The final line break opens a third, empty
    // part, which gets a line of its own.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(textOf(lines[1]), "Value 2.50");
    // Blanks go at both ends of a line, but the two inside it stay.
    EXPECT_EQ(textOf(lines[2]), "second  line");
    EXPECT_EQ(textOf(lines[3]), "");
    // Everything before the level, that is thread id, date and time, must be the same in all the
    // lines of one message.
    const QString stamp = lines[1].left(lines[1].indexOf("ERROR"));
    EXPECT_TRUE(lines[2].startsWith(stamp) && lines[3].startsWith(stamp));
    EXPECT_TRUE(stamp.contains("| 03/15/2010 | 14:30:05.000 |")) << stamp.toStdString();
}

TEST(ApplicationLog, RotatesOnlyALogLargerThanItsLimit)
{
    // The limit itself is still allowed: 500000 bytes stay in place and one byte more causes a
    // rotation.
    struct Case { qint64 size; bool rotated; };
    for (const Case c : {Case{500000, false}, Case{500001, true}}) {
        // Both cases use the same folder and the same second, so files of the first would disturb
        // the second.
        QDir(logFolder()).removeRecursively();
        auto log = logAt(kNow);
        const QString file = log->FilePath(CApplicationLog::kApplicationLog);
        makeFile(file, c.size);
        info(*log, "next");
        const QString rotated = logFolder() + "/NorvaneApplication_03152010-143005.log";
        EXPECT_EQ(QFileInfo::exists(rotated), c.rotated) << c.size;
        if (c.rotated) {
            // The rotated file has its old size, so neither the new entry nor a closing line was
            // added to it.
            EXPECT_EQ(QFileInfo(rotated).size(), c.size);
            const QStringList lines = linesOf(file);
            ASSERT_EQ(lines.size(), 2);
            EXPECT_EQ(textOf(lines[0]), "Continuation of NorvaneApplication.log file");
            EXPECT_EQ(textOf(lines[1]), "next");
        } else {
            // Here the entry follows 500000 zero bytes, so the end of the file is checked instead
            // of separate lines.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll().endsWith("| INFO | next |\r\n"));
            EXPECT_GT(f.size(), c.size);
        }
    }
}

TEST(ApplicationLog, TwoRotationsInOneSecondKeepBothFiles)
{
    auto log = logAt(kNow, 100);
    info(*log, QString(120, 'a'));
    // Even this short entry lifts the new file above 100 bytes, because the continuation line
    // stands before it and both lines carry their columns.
    info(*log, "second file");
    info(*log, QString(120, 'b'));
    info(*log, "third file");
    // Every entry after the first found a log above 100 bytes: three rotations in the
    // same second, each into a name of its own.
    const QString base = logFolder() + "/NorvaneApplication_03152010-143005";
    // The first rotated file has no number and the next one starts at 2. The order of the contents
    // shows that no earlier file was overwritten.
    const std::pair<QString, QString> expected[] = {
        {base + ".log", QString(120, 'a')}, {base + "-2.log", "second file"}, {base + "-3.log", QString(120, 'b')}};
    for (const auto& [file, text] : expected)
        EXPECT_TRUE(linesOf(file).join("").contains(text)) << file.toStdString();
    EXPECT_TRUE(linesOf(log->FilePath(CApplicationLog::kApplicationLog)).join("").contains("third file"));
}

TEST(ApplicationLog, CleanUpDeletesOnlyRotatedFilesOlderThanTheDaysToKeep)
{
    const QString dir = logFolder() + "/";
    const QDate today = kNow.date();
    auto rotatedName = [&](QDate d) {
        return QStringLiteral("NorvaneApplication_%1-101010.log").arg(d.toString("MMddyyyy"));
    };
    // A file of exactly 180 days stays and one of 181 goes. A number after the time, as in -3,
    // still counts as a rotated name; another prefix, another ending or a missing date protects
    // the file.
    const std::map<QString, bool> survives = {
        {rotatedName(today.addDays(-200)), false},
        {rotatedName(today.addDays(-181)), false},
        {rotatedName(today.addDays(-180)), true},
        {rotatedName(today.addDays(-100)), true},
        {"NorvaneApplication_01012000-000000-3.log", false},
        {"NorvaneApplication_notes.log", true},
        {"NorvaneApplication_01012000-000000.log.bak", true},
        {"Other_01012000-000000.log", true},
    };
    // The files are created now, so their age can come only from the date in the name.
    for (const auto& [name, kept] : survives)
        makeFile(dir + name, 10);
    auto log = logAt(kNow);
    // Clean-up runs as part of a rotation, so the log is made one byte too large to cause one with
    // the next entry.
    makeFile(log->FilePath(CApplicationLog::kApplicationLog), 500001);
    info(*log, "after rotation");
    for (const auto& [name, kept] : survives)
        EXPECT_EQ(QFileInfo::exists(dir + name), kept) << name.toStdString();
}

// A rotated file dated on a day whose local midnight does not exist (Sao Paulo's
// daylight-saving time began at 00:00 on 4 November 2018) ages like any other.
TEST(ApplicationLog, CleanUpCountsDaysAcrossADaylightSavingChange)
{
    testsupport::TimeZoneScope zone("America/Sao_Paulo");
    const QString old = logFolder() + "/NorvaneApplication_11042018-101010.log";
    // Despite its name this is the older file: 15 October lies 20 days before 4 November, so it is
    // 200 days old at the first clean-up.
    const QString recent = logFolder() + "/NorvaneApplication_10152018-101010.log";
    makeFile(old, 10);
    makeFile(recent, 10);
    auto log = logAt(QDateTime(QDate(2019, 5, 3), QTime(12, 0)));  // 180 days after the change day
    // Called directly, so the dates can be tested without a log large enough to rotate.
    log->DeleteOldLogs(log->FilePath(CApplicationLog::kApplicationLog));
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(recent));
    // One day later the file of 4 November is 181 days old and passes the limit.
    auto later = logAt(QDateTime(QDate(2019, 5, 4), QTime(12, 0)));
    later->DeleteOldLogs(later->FilePath(CApplicationLog::kApplicationLog));
    EXPECT_FALSE(QFileInfo::exists(old));
}

// ---- many processes, one log ----------------------------------------------------

namespace {

// The pattern that reads the entries back takes one digit for the writer, so there may be at most
// ten writers.
constexpr int kWriters = 8;
constexpr int kEntries = 300;

// Registered under a name during start-up, so that a copy of this program called with --child and
// that name can find the function. The arguments are the log folder and the writer's number.
testsupport::ChildRegistration writer("applog-writer", [](const QStringList& args) {
    CApplicationLog::Options options;
    options.folder = args[0];
    options.sizeLimit = 20000;  // small, so that the writers rotate under each other
    CApplicationLog log(options);
    for (int i = 0; i < kEntries; ++i) {
        // The two lines of a message must stay next to each other in the same file. The blanks
        // around the second line are trimmed, so it is read back as tail 3/17 for writer 3 and
        // entry 17.
        log.LogV(CApplicationLog::kApplicationLog, CApplicationLog::kInfo, "writer %s entry %d\n  tail %s/%d  ",
                 {args[1], i, args[1], i});
    }
    return 0;
});

}  // namespace

TEST(ApplicationLog, EightProcessesLoseAndInterleaveNothing)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (int w = 0; w < kWriters; ++w) {
        auto child = std::make_unique<QProcess>();
        // All the writers are started before the first is waited for; waiting inside this loop
        // would run them one after another.
        child->start(testsupport::selfPath(), {"--child", "applog-writer", logFolder(), QString::number(w)});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(60000));
        EXPECT_EQ(child->exitCode(), 0);
    }

    std::map<QString, int> seen;
    int starts = 0, continuations = 0;
    // The pattern covers the current log as well as the rotated files, so every entry is counted
    // wherever it ended up.
    const QStringList files = QDir(logFolder()).entryList({"NorvaneApplication*.log"}, QDir::Files);
    for (const QString& name : files) {
        const QStringList lines = linesOf(logFolder() + "/" + name);
        for (int i = 0; i < lines.size(); ++i) {
            const QString text = textOf(lines[i]);
            if (text == "Start of application log") {
                ++starts;
            } else if (text == "Continuation of NorvaneApplication.log file") {
                ++continuations;
            } else {
                const auto m = QRegularExpression(R"(^writer (\d) entry (\d+)$)").match(text);
                ASSERT_TRUE(m.hasMatch()) << text.toStdString();
                // Checked before the next line is read: a message split by a rotation would end
                // its file here without its tail.
                ASSERT_LT(i + 1, lines.size());
                // The index moves on with the read, so the tail is not taken for an entry of its
                // own in the next round.
                EXPECT_EQ(textOf(lines[++i]), QStringLiteral("tail %1/%2").arg(m.captured(1), m.captured(2)));
                ++seen[text];
            }
        }
    }
    // Only one of the processes may create the first log; each other file must begin as a
    // continuation, even when several writers find the log too large at the same moment.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(continuations, files.size() - 1);
    // Proves that rotation took place at all. The writers produce roughly 290 KB, far above the
    // limit of 20000 bytes.
    EXPECT_GT(files.size(), 2);
    // The keys are the different entries, 8 times 300 = 2400, so a lost one lowers the number. The
    // loop below finds entries written twice.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kWriters * kEntries));
    for (const auto& [text, count] : seen)
        EXPECT_EQ(count, 1) << text.toStdString();
}

// ---- a rotation that cannot rename -------------------------------------------------

namespace {

// Runs as an unprivileged user: the log file is writable, its folder is not, so the
// rename fails. Answers the number of reports shown.
testsupport::ChildRegistration renameDenied("applog-rename-denied", [](const QStringList& args) {
    // The unprivileged user can write in these two folders because the test gives them to it. The
    // variables must be set before the log is made.
    qputenv("XDG_RUNTIME_DIR", (args[0] + "/runtime").toUtf8());
    qputenv("XDG_DATA_HOME", (args[0] + "/data").toUtf8());
    testsupport::RecordingMessageBoxService boxes;
    CApplicationLog::Options options;
    options.folder = args[0] + "/logs";
    options.sizeLimit = 100;
    CApplicationLog log(options);
    // The file starts with 200 bytes, above the limit of 100, so this entry already tries to
    // rotate and fails. The second finds the file still too large but must not report again.
    info(log, "one");
    info(log, "two");
    // The number of reports becomes the exit code, which is how the test learns it.
    return boxes.count();
});

}  // namespace

TEST(ApplicationLog, FailedRenameIsReportedOnceAndRotationStops)
{
    // The sandbox lets others pass through to the one folder they need.
    QFile::setPermissions(testsupport::sandboxDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ExeGroup | QFile::ExeOther);
    QTemporaryDir dir(testsupport::sandboxDir() + "/denied-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    // Others may list and enter the folder but not create anything in it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther);
    for (const char* sub : {"logs", "runtime", "data"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
    // Giving a folder to another user needs root rights, so the test stops here without them.
    ASSERT_EQ(::chown((dir.path() + "/runtime").toUtf8().constData(), 65534, 65534), 0);
    ASSERT_EQ(::chown((dir.path() + "/data").toUtf8().constData(), 65534, 65534), 0);
    const QString file = dir.path() + "/logs/NorvaneApplication.log";
    makeFile(file, 200);
    // Others may write to the file though not to its folder. Appending therefore works, while the
    // rename, which needs write permission on the folder, is refused.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);

    // The child runs with user and group 65534 and without further groups, so the permissions for
    // others are the ones that apply to the log's folder and file.
    const int reports = testsupport::runProgram(
        "setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", testsupport::selfPath(), "--child",
                    "applog-rename-denied", dir.path()});
    EXPECT_EQ(reports, 1);
    // No rotated file appeared, and nothing else was left in the folder.
    EXPECT_EQ(QDir(dir.path() + "/logs").entryList(QDir::Files), QStringList{"NorvaneApplication.log"});
    const QStringList lines = linesOf(file);
    // The file already existed, so no start line is written. The first line still has the 200 zero
    // bytes before it, which is why only the ends are compared.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("| INFO | one |"));
    EXPECT_TRUE(linesOf(file).last().endsWith("| INFO | two |"));
}

namespace {

// A worker whose work throws: the thread ends, the process goes on, and the
// application log says what ended it.
class ThrowingWorker : public platform::WorkerThread {
public:
    explicit ThrowingWorker(bool standard) : m_standard(standard) {}

protected:
    void run() override
    {
        if (m_standard)
            throw std::runtime_error("the disk went away");
        // An int carries no message, so the log can only speak of an unknown type.
        throw 42;
    }

private:
    bool m_standard;
};

TEST(ApplicationLogThreads, AWorkerEndedByAnExceptionIsLogged)
{
    for (bool standard : {true, false}) {
        ThrowingWorker worker(standard);
        ASSERT_TRUE(worker.start());
        // The thread must have ended before the worker is destroyed and before the log is read
        // below.
        ASSERT_TRUE(worker.join(10000));
        EXPECT_FALSE(worker.isRunning());
    }
    // The worker has no log of its own to write to, so its message is looked for in the log of the
    // process.
    const QStringList lines =
        linesOf(CApplicationLog::GetInstance().FilePath(CApplicationLog::kApplicationLog));
    QStringList texts;
    for (const QString& line : lines)
        texts << textOf(line);
    EXPECT_TRUE(texts.contains("A worker thread ended by an exception: the disk went away"))
        << texts.join("\n").toStdString();
    EXPECT_TRUE(texts.contains("A worker thread ended by an exception: an exception of unknown type"));
}

}  // namespace
