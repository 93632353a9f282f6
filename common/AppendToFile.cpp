/*
 * Opens the file afresh for each call, leaves the end position to O_APPEND, and counts a write cut
 * short as failure.
 */
#include "common/AppendToFile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

bool AppendToFile(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    ::close(fd);
    return ok;
}
