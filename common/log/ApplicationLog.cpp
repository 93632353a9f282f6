/*
 * Formats log entries and appends them to one of two files, starting a new application log when
 * the current one has grown too large. An entry passes from LogV, which holds the named mutex,
 * through Write, which checks the size and rotates if needed, to AppendLines, which stamps and
 * writes it. The folder is resolved once, on first use, and then kept. After a failed rename,
 * rotation stays off for that log object and entries go on into the same file.
 */
#include "common/log/ApplicationLog.h"

#include "common/app/ExceptionEx.h"
#include "common/app/ExportedFunctions.h"
#include "common/app/VersionHelpers.h"
#include "common/files/AppendToFile.h"
#include "common/files/CodePageText.h"
#include "common/files/TazoFileSystemObject.h"
#include "platform/SystemError.h"
#include "platform/WorkerThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace common {

// Not recursive: GetInstance and GetFolder both take it, so neither the default constructor nor
// ResolveFolder, which run while it is held, may log or ask for the folder.
std::mutex ApplicationLogLock;

namespace {

const char* const kFileNames[] = {"NorvaneApplication.log", "NorvaneCalibration.log"};
constexpr int kMessageCapacity = 1023;

// Neither program's string table words the rotation failure; this is its text.
const QString kRotationFailedText =
    QStringLiteral("The application log %s could not be renamed; it keeps growing from now on.");

// Drops the four characters of ".log" so that a suffix can go before the ending; a path with
// another ending comes back whole.
QString withoutLogEnding(const QString& path)
{
    return path.endsWith(QLatin1String(".log")) ? path.chopped(4) : path;
}

void logThreadFailure(const char* what)
{
    LogError("A worker thread ended by an exception: %s", QString::fromLocal8Bit(what));
}

// Every program that has the application log reports worker threads that end by an
// exception there (the platform layer alone only has standard error).
[[maybe_unused]] const bool threadFailuresLogged = (platform::setThreadFailureReporter(&logThreadFailure), true);

}  // namespace

CApplicationLog& CApplicationLog::GetInstance()
{
    static CApplicationLog* instance = nullptr;
    std::lock_guard<std::mutex> lock(ApplicationLogLock);
    // The lock is released on return, before the caller's LogV reaches GetFolder, which takes it
    // again. Since the object is never destroyed, threads still running at exit can log.
    if (!instance)
        instance = new CApplicationLog();  // kept until the process ends
    return *instance;
}

CApplicationLog::CApplicationLog() : CApplicationLog(Options()) {}

CApplicationLog::CApplicationLog(Options options)
    : m_mutex(QStringLiteral("NorvaneLog")), m_options(std::move(options))
{
    // A given folder is used as it stands, without the company name, and ResolveFolder is then
    // never called.
    if (!m_options.folder.isEmpty()) {
        m_folder = m_options.folder;
        m_folderResolved = true;
    }
}

QDateTime CApplicationLog::Now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
}

QString CApplicationLog::GetFolder()
{
    std::lock_guard<std::mutex> lock(ApplicationLogLock);
    if (!m_folderResolved) {
        m_folder = ResolveFolder();
        m_folderResolved = true;
    }
    return m_folder;
}

QString CApplicationLog::ResolveFolder()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a usable data folder the logs go straight into the home folder, with no company
    // subfolder. Only the data folder is made here; CreateLogFile makes the rest.
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return QDir::homePath();
    return dataHome + QLatin1Char('/') + GetCompanyName();
}

QString CApplicationLog::FilePath(Kind kind)
{
    return GetFolder() + QLatin1Char('/') + QLatin1String(kFileNames[kind == kCalibrationLog ? 1 : 0]);
}

QString CApplicationLog::LevelName(int level)
{
    static const char* const names[] = {"TRACE", "INFO", "WARNING", "ERROR", "CALIBRATION"};
    return (level >= 0 && level <= kCalibration) ? QLatin1String(names[level]) : QStringLiteral("UNKNOWN");
}

QString CApplicationLog::RotatedFileName(const QString& path, const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Month, day and year come in this order, which the pattern in DeleteOldLogs reads back; a
    // change to one needs the same change in the other.
    return withoutLogEnding(path) +
           platform::formatText(QStringLiteral("_%02d%02d%04d-%02d%02d%02d.log"), d.month(), d.day(), d.year(),
                                t.hour(), t.minute(), t.second());
}

void CApplicationLog::LogV(Kind kind, Level level, const QString& format,
                           std::initializer_list<platform::FormatArg> args)
{
    // Held from before formatting until the append is done, so no other holder can rename the file
    // between the size check and the write. Write does not take the mutex itself.
    platform::NamedMutexLocker lock(m_mutex);
    QString text = platform::formatTextList(format, args);
    // Cuts the whole message before it is split into lines, so the limit covers all its lines
    // together.
    text.truncate(kMessageCapacity);
    Write(kind, level, text);
}

void CApplicationLog::Write(Kind kind, Level level, const QString& text)
{
    const QString path = FilePath(kind);
    if (kind == kApplicationLog) {
        // The size is read once, before rotation, so at most one of the two branches runs. Each
        // creates the file before calling Write again; that inner call finds a small existing file
        // and just appends its line, which ends the recursion. If rotation or creation fails, the
        // entry is still appended below. The calibration log skips all this.
        const SizeCheck size = IsTooLarge(path, m_options.sizeLimit);
        if (size == SizeCheck::TooLarge && Rotate(path) && CreateLogFile(path))
            Write(kind, kInfo, QStringLiteral("Continuation of NorvaneApplication.log file"));
        if (size == SizeCheck::Missing && CreateLogFile(path))
            Write(kind, kInfo, QStringLiteral("Start of application log"));
    }
    AppendLines(path, level, text);
}

CApplicationLog::SizeCheck CApplicationLog::IsTooLarge(const QString& path, quint32 limit) const
{
    // With no limit or with rotation off, a missing file also counts as Fine, so it gets no
    // opening line.
    if (limit == 0 || m_rotationOff)
        return SizeCheck::Fine;
    const QFileInfo info(path);
    if (!info.exists())
        return SizeCheck::Missing;
    // The check comes before the append and a file of exactly the limit passes, so the last entry
    // may carry the file past it.
    return info.size() > static_cast<qint64>(limit) ? SizeCheck::TooLarge : SizeCheck::Fine;
}

QString CApplicationLog::FormatLine(Level level, const QString& text, const QDateTime& now) const
{
    const QDate d = now.date();
    const QTime t = now.time();
    const QString date = platform::formatText(QStringLiteral("%02d/%02d/%04d"), d.month(), d.day(), d.year());
    // Milliseconds are padded to three digits: 7 is written as 007.
    const QString time = platform::formatText(QStringLiteral("%02d:%02d:%02d.%3.3hu"), t.hour(), t.minute(),
                                              t.second(), static_cast<unsigned short>(t.msec()));
    return platform::formatText(QStringLiteral("| %4d | %s | %s | %s | %s |\n"), static_cast<int>(::gettid()),
                                date, time, LevelName(level), text);
}

void CApplicationLog::AppendLines(const QString& path, Level level, const QString& text)
{
    // Read once so that all lines of an entry carry the same time.
    const QDateTime now = Now();
    QString lines;
    if (text.contains(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of a "\r\n" ending. Empty pieces are kept, so
        // "a\n" gives two lines, the second without text. A message without a line break is not
        // trimmed.
        for (const QString& piece : text.split(QLatin1Char('\n')))
            lines += FormatLine(level, piece.trimmed(), now);
    } else {
        lines = FormatLine(level, text, now);
    }
    AppendToFile(path, codepage::encodeTextMode(lines));  // an entry that cannot be written is lost
}

bool CApplicationLog::Rotate(const QString& path)
{
    if (m_rotationOff)
        return true;
    // Two rotations within one second must not replace the first renamed file.
    const QString first = RotatedFileName(path, Now());
    QString target = first;
    // Counts on from the first name, not from the last one tried, giving "-2", then "-3". The
    // check is needed because rename silently replaces an existing target.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = withoutLogEnding(first) + QStringLiteral("-%1.log").arg(n);
    const bool renamed = std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0;
    if (!renamed) {
        // errno is read at once, before another call can overwrite it.
        const quint32 error = platform::windowsErrorFromErrno(errno);
        // Set before the failure is reported, so an entry logged by the report does not try to
        // rotate again.
        m_rotationOff = true;
        ReportException(platform::formatText(kRotationFailedText, path),
                        new CExceptionEx(platform::systemErrorText(error)));
    }
    DeleteOldLogs(path);
    return renamed;
}

void CApplicationLog::DeleteOldLogs(const QString& path)
{
    if (m_options.daysToKeep <= 0)
        return;
    const QFileInfo log(path);
    // Only names that rotation made: anything else in the folder is not ours to delete.
    const QRegularExpression rotated(QStringLiteral("^%1_(\\d\\d)(\\d\\d)(\\d{4})-\\d{6}(-\\d+)?\\.log$")
                                         .arg(QRegularExpression::escape(log.completeBaseName())));
    const QDateTime now = Now();
    const QStringList names = log.dir().entryList(QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = rotated.match(name);
        if (!m.hasMatch())
            continue;
        // The groups are month, day and year, while QDate wants the year first. Digits that form
        // no real date, such as month 13, leave the file alone.
        const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        if (!date.isValid())
            continue;
        // Counted on the wall clock: the local midnight of a day on which daylight-saving
        // time starts at 00:00 does not exist.
        const QDateTime wallNow(now.date(), now.time(), Qt::UTC);
        const double seconds = static_cast<double>(QDateTime(date, QTime(0, 0), Qt::UTC).secsTo(wallNow));
        // Whole days since midnight of the date in the name; its time of day is ignored. With 180
        // days to keep, a file aged 180 days and 23 hours counts as 180 and stays, and it goes at
        // 181. A date in the future gives a negative age or 0 and is kept.
        const double age = std::trunc((seconds + (seconds < 0 ? -0.5 : 0.5)) / 86400.0);
        if (age > m_options.daysToKeep)
            QFile::remove(log.dir().filePath(name));
    }
}

bool CApplicationLog::CreateLogFile(const QString& path)
{
    CreateDirectoryRecursive(QFileInfo(path).absolutePath());
    // Appending nothing makes the file exist, which Write relies on before it logs the opening
    // line.
    return AppendToFile(path, QByteArray());
}

}  // namespace common
