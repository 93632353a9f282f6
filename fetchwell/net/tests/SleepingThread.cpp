#include "SleepingThread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace fetchwell::testpeer {

namespace {

// The calls a socket wait sleeps in (the toolkit's reads, connect, poll and select).
const long kSocketWaits[] = {SYS_read, SYS_recvfrom, SYS_connect, SYS_poll, SYS_ppoll,
                             SYS_select, SYS_pselect6, SYS_epoll_wait, SYS_epoll_pwait};

}  // namespace

pid_t CurrentThreadId()
{
    return pid_t(::syscall(SYS_gettid));
}

bool SleepsOnSocket(pid_t thread)
{
    // "<call number> <arguments...>" while the thread is in a call; "running" otherwise.
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long call = -1;
    if (!(file >> call))
        return false;
    for (long wait : kSocketWaits) {
        if (call == wait)
            return true;
    }
    return false;
}

}  // namespace fetchwell::testpeer
