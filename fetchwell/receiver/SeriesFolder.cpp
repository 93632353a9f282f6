/*
 * Walks from the root down to a series folder, one descriptor per level, then creates, moves and
 * removes files relative to the last descriptor. These calls therefore keep acting on the folder
 * that was opened, even if its path is renamed meanwhile. Open must succeed first; the name
 * CreateTemporary hands out then goes to Commit, Replace or Discard. Open, CreateTemporary and
 * Commit leave the cause of a failure in m_error, while Replace and Discard do not.
 */
#include "fetchwell/receiver/SeriesFolder.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fetchwell {

namespace {

// Enough for every object of a long series filed twice over; a folder that holds
// this many taken names is not one to go on filing into.
constexpr int kMaxNameTries = 100000;

QString SystemErrorText(const QString& what, int error)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// The folder `name` inside `parent`, made when missing; never a link.
int OpenLevel(int parent, const QByteArray& name)
{
    // EEXIST is no failure here: the folder may stem from an earlier object. Whether the entry
    // really is a folder is decided by openat.
    if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Never replaces: a taken name, a link's included, fails with EEXIST. File systems
// without the no-replace rename get a hard link and the removal of the old name.
bool MoveWithoutReplacing(int folder, const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only EINVAL leads to the hard link. EEXIST has to reach Commit unchanged, as it is what
    // makes Commit try another name.
    if (errno != EINVAL)
        return false;
    if (::linkat(folder, from.constData(), folder, to.constData(), 0) != 0)
        return false;
    ::unlinkat(folder, from.constData(), 0);
    return true;
}

// For "7.dcm" the names are ".7.dcm.part", then ".7.dcm.1.part", ".7.dcm.2.part" and so on.
QString TemporaryName(const QString& name, int attempt)
{
    return attempt == 0 ? QStringLiteral(".%1.part").arg(name) : QStringLiteral(".%1.%2.part").arg(name).arg(attempt);
}

}  // namespace

int SeriesFolder::Open(const QString& root, const QStringList& levels)
{
    m_path = root;
    // "/data//" becomes "/data"; the size test keeps a root of "/" from becoming empty.
    while (m_path.size() > 1 && m_path.endsWith(QChar(u'/')))
        m_path.chop(1);
    // Without O_NOFOLLOW, unlike the levels below, so the root itself may be a link.
    m_folder = platform::FileDescriptor(
        ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_folder.valid()) {
        m_error = SystemErrorText(QStringLiteral("Cannot open %1").arg(m_path), errno);
        return -1;
    }
    int level = 1;
    for (const QString& name : levels) {
        m_path += QChar(u'/') + name;
        platform::FileDescriptor next(OpenLevel(m_folder.get(), QFile::encodeName(name)));
        if (!next.valid()) {
            // Copied at once, because building the text may change errno.
            const int error = errno;
            m_error = error == ELOOP || error == ENOTDIR
                ? QStringLiteral("%1 is not a folder (a link or a file)").arg(m_path)
                : SystemErrorText(QStringLiteral("Cannot make %1").arg(m_path), error);
            // After a failure no folder stays open, so IsOpen() is false, while m_path still names
            // the level that failed.
            m_folder.reset();
            return level;
        }
        m_folder = std::move(next);
        ++level;
    }
    return 0;
}

platform::FileDescriptor SeriesFolder::CreateTemporary(const QString& name, QString& temporaryName)
{
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        temporaryName = TemporaryName(name, attempt);
        // O_EXCL refuses any existing entry, a link included, wherever it points.
        platform::FileDescriptor file(::openat(m_folder.get(), QFile::encodeName(temporaryName).constData(),
                                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.valid())
            return file;
        // Only a taken name is worth another try; other errors, such as a full disk, end the loop.
        if (errno != EEXIST) {
            m_error = SystemErrorText(QStringLiteral("Cannot create %1/%2").arg(m_path, temporaryName), errno);
            return platform::FileDescriptor();
        }
    }
    m_error = QStringLiteral("No free temporary name for %1 in %2").arg(name, m_path);
    return platform::FileDescriptor();
}

// With "7.dcm" and "8.dcm" taken, the third try files the object as "9.dcm", and `name` tells the
// caller so.
bool SeriesFolder::Commit(const QString& temporaryName, QString& name)
{
    const QByteArray from = QFile::encodeName(temporaryName);
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        if (MoveWithoutReplacing(m_folder.get(), from, QFile::encodeName(name)))
            return true;
        if (errno != EEXIST)
            break;
        name = NextFreeCandidate(name);
    }
    m_error = SystemErrorText(QStringLiteral("Cannot file %1/%2").arg(m_path, name), errno);
    // Comes after the error text is built, since unlinkat may overwrite errno.
    Discard(temporaryName);
    return false;
}

bool SeriesFolder::Replace(const QString& temporaryName, const QString& name)
{
    // Both names are relative to the same folder, so the rename stays within it and replaces the
    // old entry atomically. On failure the caller still has to discard the temporary file.
    return ::renameat(m_folder.get(), QFile::encodeName(temporaryName).constData(), m_folder.get(),
                      QFile::encodeName(name).constData())
        == 0;
}

void SeriesFolder::Discard(const QString& temporaryName)
{
    if (m_folder.valid())
        ::unlinkat(m_folder.get(), QFile::encodeName(temporaryName).constData(), 0);
}

// A name of digits only is counted up as a number, so leading zeros are lost: "007.dcm" gives
// "8.dcm". In other names only the last number after an underscore grows: "A_1_2.dcm" gives
// "A_1_3.dcm".
QString NextFreeCandidate(const QString& name)
{
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)\\.dcm$"));
    static const QRegularExpression suffixed(QStringLiteral("^(.*)_(\\d+)\\.dcm$"));
    const QRegularExpressionMatch number = numbered.match(name);
    if (number.hasMatch())
        return QStringLiteral("%1.dcm").arg(number.captured(1).toLongLong() + 1);
    const QRegularExpressionMatch suffix = suffixed.match(name);
    if (suffix.hasMatch())
        return QStringLiteral("%1_%2.dcm").arg(suffix.captured(1)).arg(suffix.captured(2).toLongLong() + 1);
    // Neither pattern matched, so numbering starts at 1; a name without the extension gains it:
    // "scan" gives "scan_1.dcm".
    QString stem = name;
    if (stem.endsWith(QStringLiteral(".dcm")))
        stem.chop(4);
    return stem + QStringLiteral("_1.dcm");
}

}  // namespace fetchwell
