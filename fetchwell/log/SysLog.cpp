/*
 * Appends timestamped lines to a log file and renames that file through a numbered series once it
 * has outgrown its limit. Folder and base name have to be set before Open, which fixes the path
 * and derives the mutex name from it. A single line is formatted and passed to WriteLines as a
 * batch of one, so appending and rotating have one path. That path and Clear hold the mutex while
 * they touch the file; View only checks that the log exists and hands its path to the desktop.
 */
#include "fetchwell/log/SysLog.h"

#include "common/files/AppendToFile.h"
#include "common/files/CodePageText.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "platform/DesktopService.h"
#include "platform/MessageBoxService.h"
#include "platform/ProductName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <ctime>

using common::AppendFile;
using common::AppendToFile;
namespace codepage = common::codepage;

namespace fetchwell {

namespace {

constexpr qint64 kSizeLimit = 5 * 1048576;
constexpr int kKeptFiles = 10;
constexpr size_t kTimeBufferSize = 128;


}  // namespace

CSysLog::CSysLog() = default;
CSysLog::~CSysLog() = default;

void CSysLog::Open()
{
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    CreateFolderTree(m_folder);
    m_path = m_folder + m_baseName + QStringLiteral(".log");
    m_sizeLimit = kSizeLimit;
    m_keptFiles = kKeptFiles;
    m_mutexName = m_path;
    // Flattens the path into a plain name: "/var/x.log" gives "_var_x.log". Writers share turns
    // only if they spell the path alike.
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        m_mutexName.replace(c, QLatin1Char('_'));
    m_mutex = std::make_unique<platform::NamedMutex>(m_mutexName);
    m_file = std::make_unique<AppendFile>(m_path);
    m_opened = true;
}

QString CSysLog::OlderFilePath(int number) const
{
    return platform::formatText(QStringLiteral("%s%s_%02d.log"), m_folder, m_baseName, number);
}

bool CSysLog::WriteList(const QString& format, std::initializer_list<platform::FormatArg> args)
{
    // UTC here only saves a time-zone lookup: the line shows the local time of the
    // same second.
    return WriteLines({{QDateTime::currentDateTimeUtc(), platform::formatTextList(format, args)}});
}

bool CSysLog::WriteLines(const std::vector<SysLogLine>& lines)
{
    // Before Open there is neither a mutex nor a file object to use.
    if (!m_opened)
        return false;
    platform::NamedMutexLocker lock(*m_mutex);
    // The lines up to a rotation go out in one write; the size is counted here, since
    // no other writer can append while the mutex is held.
    qint64 size = m_file->Follow();
    QByteArray pending;
    bool written = true;
    for (const SysLogLine& line : lines) {
        // Tested before each line, so a file of exactly 5,242,880 bytes still takes one more line,
        // whatever its length; at 5,242,881 it rotates first.
        if (size > m_sizeLimit) {
            // Pending lines belong to the old file and must reach it before the rename. Append
            // stands left of && so that an earlier failure cannot skip this write.
            written = m_file->Append(pending) && written;
            pending.clear();
            Rotate();
            size = m_file->Follow();
        }
        const QByteArray bytes =
            codepage::encodeTextMode(FormatLogTime(line.time) + QLatin1Char(' ') + line.text + QLatin1Char('\n'));
        pending += bytes;
        // Counts encoded bytes, line end included, as the limit is one of file size, not of
        // characters.
        size += bytes.size();
    }
    return m_file->Append(pending) && written;
}

void CSysLog::Rotate()
{
    if (QFileInfo::exists(OlderFilePath(1))) {
        // Runs from the oldest down: 09 replaces 10, then 08 becomes 09, until 01 becomes 02.
        // Counting upwards would overwrite each file before it had moved. The former 10 is
        // dropped.
        for (int n = m_keptFiles; n >= 2; --n)
            ReplaceLogFile(OlderFilePath(n - 1), OlderFilePath(n));
    }
    ReplaceLogFile(m_path, OlderFilePath(1));
}

void CSysLog::View()
{
    if (!m_opened || !QFileInfo::exists(m_path)) {
        ShowCannotOpen();
        return;
    }
    // The log is there: a failure is the desktop's, which has no program for it.
    if (!platform::desktopService().openInViewer(m_path))
        platform::messageBoxes().show(platform::noViewerText(m_path), platform::productName(),
                                      platform::kMbOk | platform::kMbIconExclamation);
}

void CSysLog::Clear()
{
    if (!m_opened || !QFileInfo::exists(m_path)) {
        ShowCannotOpen();
        return;
    }
    // Under the log's mutex, so that a line being written meanwhile is not lost in
    // the middle of the delete and re-create.
    platform::NamedMutexLocker lock(*m_mutex);
    QFile::remove(m_path);
    AppendToFile(m_path, QByteArray());
}

void CSysLog::ShowCannotOpen() const
{
    const QString text = LoadFetchwellString(IDS_LOG_CANNOT_OPEN);
    platform::messageBoxes().show(platform::formatText(text, m_path),
                                  platform::productName(),
                                  platform::kMbOk | platform::kMbIconExclamation);
}

bool CreateFolderTree(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir();
    return QDir().mkpath(folder);
}

void ReplaceLogFile(const QString& source, const QString& target)
{
    // Standard C leaves it to the platform whether rename replaces an existing target, so the
    // target goes first.
    if (QFileInfo::exists(target))
        QFile::remove(target);
    std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData());
}

QString FormatLogTime(const QDateTime& time)
{
    const std::time_t seconds = static_cast<std::time_t>(time.toSecsSinceEpoch());
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return QString();
    char buffer[kTimeBufferSize];
    // strftime returns 0 when the text does not fit the buffer, which makes the time empty instead
    // of cut off.
    const size_t length = std::strftime(buffer, sizeof buffer, "%c", &local);
    return codepage::decode(QByteArray(buffer, static_cast<int>(length)));
}

}  // namespace fetchwell
