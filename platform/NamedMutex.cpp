#include "platform/NamedMutex.h"

#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"

#include <QCryptographicHash>
#include <QFile>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The lock of one name in this process. Every NamedMutex of that name shares it, so
// they are one mutex: re-entrant for the holding thread, exclusive between threads;
// the flock on the name's file makes it exclusive between processes.
struct NamedLock {
    QString name;
    std::recursive_timed_mutex inProcess;
    // Changed only by the thread that holds inProcess.
    int depth = 0;
    FileDescriptor file;
    std::atomic<std::thread::id> owner{};
    // Keeps the lock alive while held, even when every NamedMutex of the name is gone,
    // so that the holder can still release it through a new object of that name.
    std::shared_ptr<NamedLock> selfWhileHeld;
};

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<QString, std::weak_ptr<NamedLock>>& registry()
{
    static std::map<QString, std::weak_ptr<NamedLock>> locks;
    return locks;
}

std::shared_ptr<NamedLock> sharedLock(const QString& name)
{
    std::lock_guard<std::mutex> guard(registryMutex());
    auto& slot = registry()[name];
    std::shared_ptr<NamedLock> lock = slot.lock();
    if (!lock) {
        lock = std::make_shared<NamedLock>();
        lock->name = name;
        slot = lock;
    }
    return lock;
}

void forgetLock(const QString& name)
{
    std::lock_guard<std::mutex> guard(registryMutex());
    auto it = registry().find(name);
    if (it != registry().end() && it->second.expired())
        registry().erase(it);
}

// A folder that only this user can change: ours, a directory (not a link to one) and
// not writable by group or others. Anything else could let another user swap the
// lock files.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QByteArray lockFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray folder = runtime.startsWith('/')
        ? runtime + "/norvane"
        : "/tmp/norvane-" + QByteArray::number(::geteuid());
    ::mkdir(folder.constData(), 0700);
    return isPrivateFolder(folder) ? folder : QByteArray();
}

// Any name becomes one file name: bytes other than letters, digits, '-', '_' and '.'
// are written as %XX, so path separators cannot leave the folder and two names never
// share a file. Very long names are shortened with a digest of the whole name.
QByteArray lockFileName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    QByteArray escaped = utf8.toPercentEncoding("-_.", "~");
    constexpr int kMaxName = 200;
    if (escaped.size() > kMaxName) {
        escaped = escaped.left(kMaxName - 41) + '~'
            + QCryptographicHash::hash(utf8, QCryptographicHash::Sha1).toHex();
    }
    return "mutex-" + escaped + ".lock";
}

bool openLockFile(NamedLock& lock)
{
    if (lock.file.valid())
        return true;
    const QByteArray folder = lockFolder();
    if (folder.isEmpty())
        return false;
    const QByteArray path = folder + '/' + lockFileName(lock.name);
    lock.file = FileDescriptor(::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    return lock.file.valid();
}

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

bool lockInProcess(NamedLock& lock, int timeoutMs)
{
    if (timeoutMs < 0) {
        lock.inProcess.lock();
        return true;
    }
    return lock.inProcess.try_lock_for(std::chrono::milliseconds(timeoutMs));
}

}  // namespace

struct NamedMutex::Private {
    std::shared_ptr<NamedLock> lock;
};

NamedMutex::NamedMutex(const QString& name)
    : d(std::make_unique<Private>())
{
    d->lock = sharedLock(name);
}

NamedMutex::~NamedMutex()
{
    const QString name = d->lock->name;
    d->lock.reset();
    forgetLock(name);
}

QString NamedMutex::name() const
{
    return d->lock->name;
}

bool NamedMutex::lock(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    NamedLock& lock = *d->lock;
    if (!lockInProcess(lock, timeoutMs))
        return false;
    if (lock.depth == 0) {
        const int fileTimeout = timeoutMs < 0 ? -1 : remainingMs(deadline);
        if (!openLockFile(lock) || !lockFileExclusive(lock.file.get(), fileTimeout)) {
            lock.inProcess.unlock();
            return false;
        }
        lock.owner = std::this_thread::get_id();
        lock.selfWhileHeld = d->lock;
    }
    ++lock.depth;
    return true;
}

void NamedMutex::unlock()
{
    NamedLock& lock = *d->lock;
    // Like releasing a mutex that the thread does not own: refused, nothing changes.
    if (lock.owner != std::this_thread::get_id())
        return;
    std::shared_ptr<NamedLock> keepUntilUnlocked;
    if (--lock.depth == 0) {
        unlockFile(lock.file.get());
        lock.owner = std::thread::id();
        keepUntilUnlocked = std::move(lock.selfWhileHeld);
    }
    lock.inProcess.unlock();
}

}  // namespace platform
