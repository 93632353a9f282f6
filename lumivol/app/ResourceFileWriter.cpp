#include "lumivol/app/ResourceFileWriter.h"

#include "lumivol/app/LibraryFolder.h"
#include "platform/FileDescriptor.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivol {

namespace {

using platform::FileDescriptor;

// Enough for any number of copies starting together: a round only repeats after
// writing the file, or when another copy deleted it between our opening and locking it.
constexpr int kAttempts = 16;

// The files this process holds, by path, each with the descriptor that holds its lock.
std::mutex g_heldMutex;
std::multimap<QString, FileDescriptor> g_held;

// The resource's bytes, without a copy.
QByteArray resourceBytes(const BinaryResource& resource)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data),
                                   static_cast<qsizetype>(resource.size));
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The regular file of that name in the folder when it holds exactly these bytes.
FileDescriptor openSameBytes(int folder, const QByteArray& name, const BinaryResource& resource)
{
    // Not held up by a pipe put in the file's place.
    FileDescriptor file(::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || static_cast<std::size_t>(info.st_size) != resource.size)
        return FileDescriptor();
    QByteArray existing;
    if (!platform::readAll(file.get(), existing) || existing != resourceBytes(resource))
        return FileDescriptor();
    return file;
}

// Copies that let go of the file hold its exclusive lock only to delete it. One that
// keeps it longer (stopped in that moment) is not waited for: a fresh copy of the file
// goes under the name, which that copy then no longer deletes.
constexpr int kLockTries = 100;
constexpr useconds_t kLockPauseUs = 10000;

enum class Hold { Held, Gone, Busy, Missing };

// Takes the shared lock and checks that the name still leads to the open file: a copy
// that let go of it may have deleted it in between.
Hold holdUnderName(int folder, const QByteArray& name, const FileDescriptor& file)
{
    for (int tries = 0; ::flock(file.get(), LOCK_SH | LOCK_NB) != 0; ++tries) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Hold::Gone;
        if (tries == kLockTries)
            return Hold::Busy;
        ::usleep(kLockPauseUs);
    }
    struct stat opened, named;
    const bool same = ::fstat(file.get(), &opened) == 0
        && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named);
    return same ? Hold::Held : Hold::Gone;
}

QByteArray temporaryName(const QByteArray& name)
{
    return name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
}

// Puts a fresh copy under the name. Where the name was free, a copy that another
// process put there meanwhile (and may hold) is never replaced; only a file that is
// not a good copy, or one a stuck copy keeps, is.
bool writeInPlace(int folder, const QByteArray& name, const BinaryResource& resource, bool replace)
{
    const QByteArray temporary = temporaryName(name);
    FileDescriptor file(::openat(folder, temporary.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (!file.valid())
        return false;
    bool placed = platform::writeAll(file.get(), resourceBytes(resource)) && ::close(file.release()) == 0;
    if (placed && replace)
        placed = ::renameat(folder, temporary.constData(), folder, name.constData()) == 0;
    else if (placed)
        placed = ::linkat(folder, temporary.constData(), folder, name.constData(), 0) == 0 || errno == EEXIST;
    if (!placed || !replace)
        ::unlinkat(folder, temporary.constData(), 0);
    return placed;
}

bool nameIsFree(int folder, const QByteArray& name)
{
    struct stat info;
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

}  // namespace

QString ResourceFileName(const QString& fileName, const BinaryResource& resource)
{
    const QByteArray digest = QCryptographicHash::hash(resourceBytes(resource), QCryptographicHash::Sha256);
    const QString tag = QString::fromLatin1(digest.left(8).toHex());
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? fileName + '-' + tag : info.completeBaseName() + '-' + tag + '.' + suffix;
}

QString WriteResourceFile(const LibraryFolder& folder, const QString& fileName, const BinaryResource& resource)
{
    if (folder.descriptor() < 0 || !resource.data || fileName.isEmpty() || fileName.contains('/'))
        return QString();
    const QString taggedName = ResourceFileName(fileName, resource);
    const QByteArray name = QFile::encodeName(taggedName);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        FileDescriptor file = openSameBytes(folder.descriptor(), name, resource);
        const Hold hold = file.valid() ? holdUnderName(folder.descriptor(), name, file) : Hold::Missing;
        if (hold == Hold::Held) {
            const QString path = folder.path() + '/' + taggedName;
            const std::lock_guard<std::mutex> lock(g_heldMutex);
            g_held.emplace(path, std::move(file));
            return path;
        }
        if (hold == Hold::Gone)
            continue;
        const bool replace = hold == Hold::Busy || !nameIsFree(folder.descriptor(), name);
        if (!writeInPlace(folder.descriptor(), name, resource, replace))
            return QString();
    }
    return QString();
}

void ReleaseResourceFile(const QString& path)
{
    FileDescriptor file;
    {
        const std::lock_guard<std::mutex> lock(g_heldMutex);
        const auto it = g_held.find(path);
        if (it == g_held.end())
            return;
        file = std::move(it->second);
        g_held.erase(it);
    }
    // The exclusive lock is only granted when no other process (nor another hold of
    // this one) has the file; while we have it, nobody can take the file up.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    const QByteArray narrow = QFile::encodeName(path);
    struct stat opened, named;
    if (::fstat(file.get(), &opened) == 0 && ::lstat(narrow.constData(), &named) == 0 && sameFile(opened, named))
        ::unlink(narrow.constData());
}

}  // namespace lumivol
