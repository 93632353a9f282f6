#pragma once
// Fetchwell's program log: one line per event, "<local date and time> <message>",
// appended to "<folder>/<base name>.log" in the locale's 8-bit text with CRLF line
// ends. A log larger than 5,242,880 bytes becomes "<base name>_01.log" before the next
// line (01 moves to 02 and so on, ten older files kept).
//
// Lines and rotation are written under a named mutex derived from the log's path, so
// all threads and all processes that log to the same file take turns.

#include "common/files/AppendToFile.h"
#include "platform/NamedMutex.h"
#include "platform/TextFormat.h"

#include <QDateTime>
#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

namespace fetchwell {

// A message already formatted, with the time it stands for.
struct SysLogLine {
    QDateTime time;
    QString text;
};

class CSysLog {
public:
    CSysLog();
    virtual ~CSysLog();
    CSysLog(const CSysLog&) = delete;
    CSysLog& operator=(const CSysLog&) = delete;

    // Set both before Open.
    void SetFolder(const QString& folder) { m_folder = folder; }
    void SetBaseName(const QString& baseName) { m_baseName = baseName; }

    // Creates the folder when missing and makes the log ready for lines.
    void Open();
    QString Folder() const { return m_folder; }
    QString Path() const { return m_path; }
    QString MutexName() const { return m_mutexName; }
    // "<folder><base name>_%02d.log": 1 is the newest older file.
    QString OlderFilePath(int number) const;

    // One line, the message formatted printf-style; false when it was not written
    // (not opened, or the file cannot be opened).
    template <typename... Args>
    bool Write(const QString& format, const Args&... args)
    {
        return WriteList(format, {platform::FormatArg(args)...});
    }
    bool WriteList(const QString& format, std::initializer_list<platform::FormatArg> args);
    // Several lines in one turn of the mutex, each stamped with its own time and
    // rotated exactly as single lines would be; false when any was not written.
    bool WriteLines(const std::vector<SysLogLine>& lines);

    // Opens the log in the desktop's viewer; a message box when that fails.
    void View();
    // Empties the log (the caller asks the user first); a message box when there is
    // no log to clear.
    void Clear();

private:
    void Rotate();
    void ShowCannotOpen() const;

    bool m_opened = false;
    QString m_folder;
    QString m_baseName;
    QString m_path;
    QString m_mutexName;
    qint64 m_sizeLimit = 0;
    int m_keptFiles = 0;
    std::unique_ptr<platform::NamedMutex> m_mutex;
    std::unique_ptr<common::AppendFile> m_file;  // kept open between lines
};

// Creates the folder with every missing parent; true when it is a folder afterwards
// (false when the path names a file).
bool CreateFolderTree(const QString& folder);

// Moves source to target, replacing it; failures are ignored.
void ReplaceLogFile(const QString& source, const QString& target);

// The local time in the locale's "%c" form; empty when it cannot be formatted.
QString FormatLogTime(const QDateTime& time);

}  // namespace fetchwell
