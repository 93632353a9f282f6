/*
 * Makes or reopens one folder per user and checks it through an open descriptor. open() stores the
 * path, then the descriptor, and sends every failed check to fail(), which leaves the object
 * holding no descriptor. The destructor closes one that passed.
 */
#include "lumivol/app/LibraryFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivol {

LibraryFolder::~LibraryFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QString LibraryFolder::baseFolder()
{
    const QString tmp = qEnvironmentVariable("TMP");
    if (!tmp.isEmpty() && QFileInfo(tmp).isDir())
        return QDir::cleanPath(QFileInfo(tmp).absoluteFilePath());
    if (QFileInfo(QStringLiteral("/tmp")).isDir())
        return QStringLiteral("/tmp");
    return QDir::currentPath();
}

// The caller has already turned errno into text, so close() cannot spoil the message.
bool LibraryFolder::fail(const QString& why)
{
    m_error = m_path + ": " + why;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    return false;
}

bool LibraryFolder::open()
{
    const uid_t user = ::geteuid();
    m_path = baseFolder() + "/lumivol-" + QString::number(user);
    const QByteArray path = QFile::encodeName(m_path);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));

    // The checks below ask this descriptor, not the name, so a folder swapped in later cannot pass
    // for it.
    m_descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_descriptor < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info;
    if (::fstat(m_descriptor, &info) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (info.st_uid != user)
        return fail(QStringLiteral("owned by another user"));
    // An existing folder keeps its mode: 0775 is refused, 0755 passes.
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return fail(QStringLiteral("writable by other users"));
    return true;
}

}  // namespace lumivol
