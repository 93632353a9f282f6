#pragma once
// flock() with a time-out, shared by the named mutexes and the settings store.
//
// flock() locks belong to an open file description, so two descriptors opened on the
// same file exclude each other even inside one process, and the kernel drops the lock
// when its process dies.

namespace platform {

// Takes an exclusive lock on the open file `fd`. Waits at most timeoutMs (0 tries once,
// -1 waits for ever); a timed wait polls LOCK_NB with short sleeps. false on time-out
// or when fd cannot be locked.
bool lockFileExclusive(int fd, int timeoutMs);
void unlockFile(int fd);

}  // namespace platform
