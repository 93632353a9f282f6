/*
 * A lock held elsewhere keeps the timed wait polling, while another flock() error ends it at once;
 * calls interrupted by a signal are repeated.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/file.h>

namespace platform {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(2);

bool tryLock(int fd, int operation, bool& failed)
{
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR)
            continue;
        // EWOULDBLOCK is the one error that waiting can cure.
        failed = errno != EWOULDBLOCK;
        return false;
    }
    return true;
}

}  // namespace

bool lockFileExclusive(int fd, int timeoutMs)
{
    bool failed = false;
    if (timeoutMs < 0)
        return tryLock(fd, LOCK_EX, failed);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (tryLock(fd, LOCK_EX | LOCK_NB, failed))
            return true;
        // Checked after the try, so a time-out of 0 still gets its one attempt.
        if (failed || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

void unlockFile(int fd)
{
    bool failed = false;
    tryLock(fd, LOCK_UN, failed);
}

}  // namespace platform
