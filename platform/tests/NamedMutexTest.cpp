/*
 * Checks a mutex that is known by its name across threads and processes and is backed by lock
 * files in the norvane folder below XDG_RUNTIME_DIR. A lock belongs to the thread and the name,
 * not to the NamedMutex object, so one object can release what another locked. Exclusion is tried
 * from a second thread or from a child process, which is this test program run again with --child
 * and the name of a registered routine. Parent and child only compete when both see the same
 * XDG_RUNTIME_DIR.
 */
#include "platform/NamedMutex.h"

#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using platform::NamedMutex;
using platform::NamedMutexLocker;

namespace {

// mutex-try <name> <timeout ms>: exit 0 when the lock was taken within the time-out.
const testsupport::ChildRegistration tryChild("mutex-try", [](const QStringList& args) {
    // value() gives an empty string for a missing argument, which toInt() turns into a time-out of
    // 0.
    NamedMutex mutex(args.value(0));
    if (!mutex.lock(args.value(1).toInt()))
        return 1;
    mutex.unlock();
    return 0;
});

// mutex-hold-and-exit <name>: ends the process while it holds the lock, as a crash would.
const testsupport::ChildRegistration holdAndExitChild("mutex-hold-and-exit", [](const QStringList& args) {
    // _exit runs no destructors or exit handlers, so nothing in the program can unlock first. Its
    // code tells whether the lock was really held: 0 for yes.
    NamedMutex mutex(args.value(0));
    ::_exit(mutex.lock(1000) ? 0 : 1);
    // Not reached, as _exit does not return; it gives the lambda its int result.
    return 1;
});

// Passes on the child's exit code, so 0 means taken and 1 refused, the reverse of the bool from
// tryOnOtherThread.
int tryInOtherProcess(const QString& name, int timeoutMs)
{
    return testsupport::runProgram(testsupport::selfPath(),
                                   {"--child", "mutex-try", name, QString::number(timeoutMs)});
}

// Lock on another thread of this process: true when taken within the time-out.
bool tryOnOtherThread(const QString& name, int timeoutMs)
{
    // launch::async forces a new thread. A deferred call would run inside get() on the caller's
    // thread, which may already hold the mutex and would simply enter it again.
    return std::async(std::launch::async, [&] {
        NamedMutex mutex(name);
        const bool locked = mutex.lock(timeoutMs);
        if (locked)
            mutex.unlock();
        return locked;
    }).get();
}

// Reads the variable at each call, so it follows the folder a test has just set.
QString lockFolder()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + "/norvane";
}

TEST(NamedMutex, HeldInOneProcessIsExclusiveForAnother)
{
    // Far longer than the 255 bytes that Linux file systems commonly allow for a file name, so it
    // cannot serve as one unchanged.
    const QString longName(1000, QLatin1Char('x'));
    const QString names[] = {
        "NorvaneLog",
        "/tmp/../Halden/Logs/Norvane_Fetchwell.log",  // a path: escaped into one file
        "..",
        longName,
        "Protokoll für Zoë",
    };
    // A lock folder of its own, so that the files counted below are this test's.
    const QString runtime = testsupport::sandboxDir() + "/runtime-exclusive";
    ASSERT_TRUE(QDir().mkpath(runtime));
    // mkpath leaves the permissions to the umask; a runtime directory has to be open to its owner
    // alone.
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(60).toStdString());
        NamedMutex mutex(name);
        ASSERT_TRUE(mutex.lock(1000));
        // This process holds the lock throughout, so a short wait is enough to see the refusal.
        // The later success gets five seconds, so that a slow machine does not fail it.
        EXPECT_EQ(tryInOtherProcess(name, 100), 1);
        mutex.unlock();
        EXPECT_EQ(tryInOtherProcess(name, 5000), 0);
    }
    // Every lock file stayed in the lock folder.
    const QStringList files = QDir(lockFolder()).entryList(QDir::Files | QDir::Hidden);
    // One file per name shows that no two names share a lock file and that the files stay after
    // unlocking. Hidden entries are listed too, as a name such as ".." may give a file that starts
    // with a dot.
    EXPECT_EQ(files.size(), int(std::size(names))) << files.join(", ").toStdString();
    EXPECT_FALSE(QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/Halden"));
}

TEST(NamedMutex, LockOfAnEndedProcessIsReleased)
{
    // Exit code 0 proves that the child held the lock when it ended; otherwise the lock below
    // would show nothing.
    ASSERT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "mutex-hold-and-exit", "StudyStateMutex"}), 0);
    NamedMutex mutex("StudyStateMutex");
    EXPECT_TRUE(mutex.lock(1000));
    mutex.unlock();
}

TEST(NamedMutex, ReentrantWithinAThreadExclusiveBetweenThreads)
{
    NamedMutex first("NorvaneLog");
    NamedMutex second("NorvaneLog");
    ASSERT_TRUE(first.lock(0));
    ASSERT_TRUE(second.lock(0));  // the same mutex, entered again by its holder
    EXPECT_FALSE(tryOnOtherThread("NorvaneLog", 50));

    // Releasing a mutex that one does not hold changes nothing.
    std::async(std::launch::async, [] { NamedMutex("NorvaneLog").unlock(); }).get();
    EXPECT_FALSE(tryOnOtherThread("NorvaneLog", 50));

    // Two locks need two unlocks: the count goes from 2 to 1 here, and others get in only when it
    // reaches 0.
    first.unlock();
    EXPECT_FALSE(tryOnOtherThread("NorvaneLog", 50)) << "still held once";
    second.unlock();
    EXPECT_TRUE(tryOnOtherThread("NorvaneLog", 1000));
    EXPECT_EQ(tryInOtherProcess("NorvaneLog", 1000), 0);
}

TEST(NamedMutex, ReleasedThroughAnotherObjectAfterTheLockingOneIsGone)
{
    {
        NamedMutex mutex("Transient");
        ASSERT_TRUE(mutex.lock(0));
    }
    // Destroying the object did not unlock: this thread still holds the name until a matching
    // unlock, made below through a temporary object.
    EXPECT_FALSE(tryOnOtherThread("Transient", 50));
    NamedMutex("Transient").unlock();
    EXPECT_TRUE(tryOnOtherThread("Transient", 1000));
}

TEST(NamedMutex, WaitingThreadGetsTheLockWhenReleased)
{
    NamedMutex mutex("Handover");
    ASSERT_TRUE(mutex.lock());
    std::atomic<bool> released{false};
    auto waiter = std::async(std::launch::async, [&] {
        NamedMutex other("Handover");
        NamedMutexLocker locker(other, 10000);
        return locker.owns() && released.load();
    });
    // Gives the waiter time to block in its lock. If it comes later, it finds the mutex free and
    // the test still passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Set before the unlock: a waiter let in too early reads false, one let in by the unlock reads
    // true.
    released = true;
    mutex.unlock();
    EXPECT_TRUE(waiter.get());
}

TEST(NamedMutex, RefusesALockFolderThatOthersCouldChange)
{
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
    };
    // Only root can give a folder to another user. For anyone else the third case would be an
    // ordinary 0700 folder of their own, which is no ground for refusal, so the loop skips it.
    const bool root = ::geteuid() == 0;
    const Case cases[] = {
        {"writable by others", 0777, ::geteuid()},
        {"writable by the group", 0770, ::geteuid()},
        {"owned by another user", 0700, root ? uid_t(65534) : ::geteuid()},
    };
    int index = 0;
    for (const Case& c : cases) {
        if (c.owner == ::geteuid() && c.mode == 0700)
            continue;  // not root: cannot give a folder away
        const QString runtime = testsupport::sandboxDir() + "/runtime" + QString::number(index++);
        ASSERT_TRUE(QDir().mkpath(runtime + "/norvane"));
        const QByteArray folder = QFile::encodeName(runtime + "/norvane");
        // chmod sets the exact mode, whatever the umask left of it when the folder was made.
        ASSERT_EQ(::chmod(folder.constData(), c.mode), 0);
        if (c.owner != ::geteuid()) {
            ASSERT_EQ(::chown(folder.constData(), c.owner, gid_t(-1)), 0);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        NamedMutex mutex(QStringLiteral("Refused") + QString::number(index));
        EXPECT_FALSE(mutex.lock(0)) << c.what;
        // The refusal has to come before any lock file is created in the folder.
        EXPECT_TRUE(QDir(runtime + "/norvane").isEmpty()) << c.what;
    }
}

}  // namespace
