/*
 * Sends bytes to the end of a file in a single write call, through a descriptor opened per call or
 * one that an object keeps. With the kept one, Follow must run before Append: it compares the
 * path's device and inode with the stored pair and reopens on a mismatch, while Append opens
 * nothing itself.
 */
#include "common/files/AppendToFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

int OpenForAppend(const char* path)
{
    return ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

bool WriteOnce(int fd, const QByteArray& bytes)
{
    // A short count is a failure and the rest is not retried, as another writer's bytes could land
    // between.
    return ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
}

}  // namespace

bool AppendToFile(const QString& path, const QByteArray& bytes)
{
    const int fd = OpenForAppend(QFile::encodeName(path).constData());
    if (fd < 0)
        return false;
    const bool ok = WriteOnce(fd, bytes);
    ::close(fd);
    return ok;
}

AppendFile::AppendFile(const QString& path)
    : m_path(QFile::encodeName(path))
{
}

AppendFile::~AppendFile()
{
    Close();
}

qint64 AppendFile::Follow()
{
    struct stat named;
    if (m_fd >= 0 && ::stat(m_path.constData(), &named) == 0 && named.st_dev == m_device
        && named.st_ino == m_inode)
        return qint64(named.st_size);
    Close();
    m_fd = OpenForAppend(m_path.constData());
    struct stat opened;
    if (m_fd < 0 || ::fstat(m_fd, &opened) != 0) {
        Close();
        return -1;
    }
    m_device = opened.st_dev;
    m_inode = opened.st_ino;
    return qint64(opened.st_size);
}

bool AppendFile::Append(const QByteArray& bytes)
{
    return m_fd >= 0 && WriteOnce(m_fd, bytes);
}

void AppendFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

}  // namespace common
