#pragma once
// Appending to a log file shared by several threads and processes.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace common {

// Appends the bytes in one write to the end of the file, creating it when missing;
// false when the file cannot be opened or written. One write per entry means that a
// writer that bypasses the file's mutex can add its lines between two entries, never
// inside one.
bool AppendToFile(const QString& path, const QByteArray& bytes);

// The same appends through a descriptor kept open between entries, for a log that
// writes many lines. Other processes may rotate, remove or recreate the file between
// two entries (under the log's mutex), so each entry first checks that the path still
// names the open file and reopens it when not. The open file's inode cannot be reused
// while it is held open, so an unchanged device and inode mean the same file.
class AppendFile {
public:
    AppendFile() = default;
    explicit AppendFile(const QString& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Makes the descriptor name the file the path names now, creating it when missing;
    // its size, or -1 when it cannot be opened.
    qint64 Follow();
    // One write of the bytes to the file Follow found; false when none is open or the
    // write fails.
    bool Append(const QByteArray& bytes);
    void Close();

private:
    QByteArray m_path;
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

}  // namespace common
