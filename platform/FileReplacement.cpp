/*
 * Carries a new file from create() through the caller's writes to commit(), with m_fd and
 * m_temporary recording what is still to be closed or removed. Each failure path goes through
 * fail(), which keeps the first error. abandon() can run at any stage, also twice, because it
 * empties both fields.
 */
#include "platform/FileReplacement.h"

#include "platform/FileNameText.h"
#include "platform/SystemError.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// ".<name>.<random>.part" beside the target: hidden, and never a name the programs
// read.
QByteArray temporaryNameFor(const QString& target, quint32 random)
{
    // Staying in the target's folder keeps both names on one file system, which rename() needs.
    const QFileInfo info(target);
    const QString name = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
                         + QString::number(random, 36) + QStringLiteral(".part");
    return fileNameBytes(name);
}

}  // namespace

FileReplacement::FileReplacement(const QString& target, Durability durability)
    : m_target(target), m_durability(durability)
{
}

FileReplacement::~FileReplacement()
{
    abandon();
}

bool FileReplacement::create()
{
    abandon();
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_temporary = temporaryNameFor(m_target, QRandomGenerator::global()->generate());
        // O_EXCL refuses a name that already exists, so no other file is opened by chance; a clash
        // draws a new random number, up to 16 times.
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        if (errno != EEXIST) {
            fail(errno);
            m_temporary.clear();
            return false;
        }
    }
    if (m_fd < 0) {
        fail(EEXIST);
        m_temporary.clear();
        return false;
    }
    struct stat old;
    // The umask cuts the mode given to open(), so an existing target's permission bits are set
    // separately.
    if (::stat(fileNameBytes(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(m_fd, old.st_mode & 07777);
    return true;
}

bool FileReplacement::commit()
{
    // An error recorded earlier, such as a failed write, stops the rename, so that a partial file
    // does not replace the target. m_error is not cleared, so the object cannot commit after a
    // failure.
    if (m_fd < 0 || m_error != 0) {
        abandon();
        return false;
    }
    // The file is closed whether or not the flush worked; the first failure is the one
    // reported.
    int flushError = 0;
    if (m_durability == Durability::Flushed && ::fsync(m_fd) != 0)
        flushError = errno;
    const int closeError = ::close(m_fd) != 0 ? errno : 0;
    m_fd = -1;
    if (flushError != 0 || closeError != 0) {
        fail(flushError != 0 ? flushError : closeError);
        abandon();
        return false;
    }
    if (::rename(m_temporary.constData(), fileNameBytes(m_target).constData()) != 0) {
        fail(errno);
        abandon();
        return false;
    }
    // The temporary name is gone after the rename; clearing it leaves the destructor nothing to
    // unlink.
    m_temporary.clear();
    return true;
}

void FileReplacement::abandon()
{
    closeDescriptor();
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool FileReplacement::failWithErrno()
{
    // EIO stands in when errno holds no error.
    fail(errno != 0 ? errno : EIO);
    return false;
}

QString FileReplacement::errorText() const
{
    return systemErrorText(m_error).trimmed();
}

void FileReplacement::fail(int posixError)
{
    if (m_error == 0)
        m_error = windowsErrorFromErrno(posixError);
}

void FileReplacement::closeDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

}  // namespace platform
