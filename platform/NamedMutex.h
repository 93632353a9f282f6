#pragma once
// A mutex known by name to every thread of every process of the user.
//
// An in-process recursive mutex plus one flock() per name per process on a lock file
// in a per-user folder ($XDG_RUNTIME_DIR/norvane, else /tmp/norvane-<uid>, created
// 0700; refused when another user owns it or others may write to it). A name that is
// a path is escaped into a file name. The kernel releases the lock when a process
// dies. Names compare exactly. All NamedMutex objects of one name in a process are
// one mutex: re-entrant within a thread, exclusive between threads; each lock() is
// matched by one unlock() on the thread that locked. Timed waits poll.

#include <QString>

#include <memory>

namespace platform {

constexpr int kInfinite = -1;

class NamedMutex {
public:
    explicit NamedMutex(const QString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    QString name() const;

    // true when the mutex is held by the calling thread afterwards; false after
    // timeoutMs (kInfinite waits for ever) or when the lock file cannot be opened.
    // unlock() by a thread that does not hold the mutex does nothing.
    bool lock(int timeoutMs = kInfinite);
    void unlock();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Holds a named mutex for a scope; owns() tells whether the wait succeeded.
class NamedMutexLocker {
public:
    explicit NamedMutexLocker(NamedMutex& mutex, int timeoutMs = kInfinite)
        : m_mutex(mutex), m_owns(mutex.lock(timeoutMs)) {}
    ~NamedMutexLocker() { if (m_owns) m_mutex.unlock(); }
    NamedMutexLocker(const NamedMutexLocker&) = delete;
    NamedMutexLocker& operator=(const NamedMutexLocker&) = delete;
    bool owns() const { return m_owns; }

private:
    NamedMutex& m_mutex;
    bool m_owns;
};

}  // namespace platform
