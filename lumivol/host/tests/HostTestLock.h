#pragma once
// The host's object names are fixed and machine-wide: tests that publish a host volume
// hold this lock so that test programs running side by side do not meet.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lumivol {

class HostTestLock {
public:
    HostTestLock() : m_fd(::open("/tmp/norvane-host-volume-tests.lock", O_RDWR | O_CREAT, 0666))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~HostTestLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HostTestLock(const HostTestLock&) = delete;
    HostTestLock& operator=(const HostTestLock&) = delete;

private:
    int m_fd;
};

}  // namespace lumivol
