#pragma once
// The library's diagnostic log: time-stamped lines appended to
// "<application data>/<company>/NorvaneApplication.log" (or NorvaneCalibration.log).
//
// Every entry is written under the named mutex "NorvaneLog", so entries of all
// threads and processes of the user never interleave. A log larger than its size
// limit is renamed to "NorvaneApplication_MMDDYYYY-HHMMSS.log" (with "-2", "-3", ...
// when that name is taken) and a new file starts; renamed files older than the days
// to keep are deleted at each rotation.

#include "platform/NamedMutex.h"
#include "platform/TextFormat.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <initializer_list>
#include <mutex>

namespace common {

// Guards the creation of the process's log object and the resolution of its folder.
extern std::mutex ApplicationLogLock;

class CApplicationLog {
public:
    enum Kind { kApplicationLog = 0, kCalibrationLog = 1 };
    enum Level { kTrace = 0, kInfo = 1, kWarning = 2, kError = 3, kCalibration = 4 };
    using Clock = std::function<QDateTime()>;

    struct Options {
        QString folder;               // empty: the user's application-data folder + company
        quint32 sizeLimit = 500000;   // bytes; 0 never rotates
        int daysToKeep = 180;         // 0 or less keeps every rotated file
        Clock clock;                  // local time; empty: the system clock
    };

    // The process's log, created on first use.
    static CApplicationLog& GetInstance();

    CApplicationLog();
    explicit CApplicationLog(Options options);
    CApplicationLog(const CApplicationLog&) = delete;
    CApplicationLog& operator=(const CApplicationLog&) = delete;

    QString GetFolder();
    QString FilePath(Kind kind);

    // One entry: the message formatted printf-style ("C" numbers, at most 1023
    // characters), one line per line of the message.
    void LogV(Kind kind, Level level, const QString& format, std::initializer_list<platform::FormatArg> args);
    void Write(Kind kind, Level level, const QString& text);

    bool Rotate(const QString& path);
    void DeleteOldLogs(const QString& path);
    bool CreateLogFile(const QString& path);

    static QString LevelName(int level);
    static QString RotatedFileName(const QString& path, const QDateTime& when);

private:
    enum class SizeCheck { Fine, TooLarge, Missing };
    SizeCheck IsTooLarge(const QString& path, quint32 limit) const;
    QString ResolveFolder();
    QString FormatLine(Level level, const QString& text, const QDateTime& now) const;
    void AppendLines(const QString& path, Level level, const QString& text);
    QDateTime Now() const;

    bool m_folderResolved = false;
    QString m_folder;
    bool m_rotationOff = false;
    platform::NamedMutex m_mutex;
    Options m_options;
};

template <typename... Args>
void LogInfo(const QString& format, const Args&... args)
{
    CApplicationLog::GetInstance().LogV(CApplicationLog::kApplicationLog, CApplicationLog::kInfo, format,
                                        {platform::FormatArg(args)...});
}

template <typename... Args>
void LogError(const QString& format, const Args&... args)
{
    CApplicationLog::GetInstance().LogV(CApplicationLog::kApplicationLog, CApplicationLog::kError, format,
                                        {platform::FormatArg(args)...});
}

}  // namespace common
