// The loopback port of the requester's hand-over to DCMTK (HandedConnection.h): a
// connect to it that the system dropped is answered from the port itself, and no other
// user can share the port to answer or take that connect.

#include "AnotherUser.h"
#include "DcmtkSocket.h"
#include "RendezvousWatch.h"

#include <gtest/gtest.h>

#include <linux/filter.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace fetchwell {

namespace {

using testpeer::LoopbackAddress;

// A listening socket of the hand-over's kind (shared with this user's sockets only) on
// a free port, whose filter drops every SYN as a full accept queue does; its port out.
int PortThatDropsEverySyn(int& port)
{
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    sock_filter dropAll[] = {{BPF_RET | BPF_K, 0, 0, 0}};
    const sock_fprog program = {1, dropAll};
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (::setsockopt(listening, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0
        || ::setsockopt(listening, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) != 0
        || ::bind(listening, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listening, 1) != 0
        || ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listening);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listening;
}

// A blocking connect to 127.0.0.1:`port`, as DCMTK's: 0 or the error.
int Connect(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(port);
    const int result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    ::close(socket);
    return result;
}

}  // namespace

TEST(HandOverPort, AConnectWhoseSynWasDroppedIsAnsweredFromThePort)
{
    int port = 0;
    const int listening = PortThatDropsEverySyn(port);
    ASSERT_GE(listening, 0);
    ReadInterrupter stop;
    const auto watched = std::make_shared<WatchedPort>(listening, port, stop.StopDescriptor());
    ASSERT_TRUE(WatchPort(watched));
    std::future<int> connect = std::async(std::launch::async, [port] { return Connect(port); });
    // The system sends the SYN again only after a second; this port would drop it too.
    ASSERT_EQ(connect.wait_for(std::chrono::milliseconds(900)), std::future_status::ready)
        << "the connect waits for the system";
    EXPECT_EQ(connect.get(), 0);
    FinishWatching(*watched);
}

TEST(HandOverPort, NoOtherUserCanShareThePort)
{
    if (!testpeer::AnotherUserCanBePlayed())
        GTEST_SKIP() << "another user's process needs the tests to run as root";
    int port = 0;
    const int listening = PortThatDropsEverySyn(port);
    ASSERT_GE(listening, 0);
    const pid_t other = ::fork();
    if (other == 0) {
        if (!testpeer::BecomeAnotherUser())
            ::_exit(2);
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in address = LoopbackAddress(port);
        ::_exit(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 1 : 0);
    }
    ASSERT_GT(other, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ::close(listening);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user's socket took the port";
}

}  // namespace fetchwell
