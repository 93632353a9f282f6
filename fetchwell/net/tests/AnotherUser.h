#pragma once
// For tests that play another local user's process on the loopback interface: the
// switch to that user in a forked child, and the addresses it aims at. Both are plain
// system calls, safe in the child of a process with threads.

#include <netinet/in.h>

namespace fetchwell::testpeer {

// 127.0.0.1:`port`.
sockaddr_in LoopbackAddress(int port);

// When the tests run as root, the calling process becomes user and group 65534 with no
// supplementary groups: false when that fails. Else it stays the same user (true).
bool BecomeAnotherUser();
// Whether BecomeAnotherUser() makes another user.
bool AnotherUserCanBePlayed();

}  // namespace fetchwell::testpeer
