#pragma once
// Whether a thread of this process sleeps in the kernel waiting on a socket (a read, a
// connect, a wait on descriptors), read from /proc: a test that stops such a wait
// waits for it to be under way, instead of sleeping a while and hoping it is.

#include <sys/types.h>

namespace fetchwell::testpeer {

pid_t CurrentThreadId();
bool SleepsOnSocket(pid_t thread);

}  // namespace fetchwell::testpeer
