/*
 * Builds loopback socket addresses in network byte order and, under root, gives up the process's
 * privileges for good.
 */
#include "AnotherUser.h"

#include <grp.h>
#include <unistd.h>

namespace fetchwell::testpeer {

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    return address;
}

bool AnotherUserCanBePlayed()
{
    return ::geteuid() == 0;
}

bool BecomeAnotherUser()
{
    if (!AnotherUserCanBePlayed())
        return true;
    // The user ID changes last, because without root the process could no longer drop its groups;
    // a failure midway leaves earlier steps applied.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0
           && ::setresuid(kNobody, kNobody, kNobody) == 0;
}

}  // namespace fetchwell::testpeer
