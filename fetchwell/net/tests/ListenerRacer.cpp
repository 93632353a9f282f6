/*
 * Has a second process, running as another user, compete for new loopback ports this process
 * listens on. The constructor notes the ports already open, forks the child and starts a thread
 * that scans the process's own descriptors. The thread sends a port number through a pipe when a
 * port appears and its negative when it is gone; the child tries to listen on the port too and
 * keeps connecting to it in between. The destructor ends the thread before it closes the pipe and
 * kills the child.
 */
#include "ListenerRacer.h"

#include "AnotherUser.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <utility>

namespace fetchwell::testpeer {

namespace {

constexpr int kHeld = 256;    // connections the racer holds at a time
constexpr int kTargets = 8;   // the newest ports it races for

// The racer's side, in the forked child: system calls and the stack only.
[[noreturn]] void Race(int ports)
{
    if (!BecomeAnotherUser())
        ::_exit(2);
    int held[kHeld];
    for (int& socket : held)
        socket = -1;
    // 0 marks a free slot. New ports go round the eight slots in turn, so a ninth replaces the
    // first even if that one is still open.
    int targets[kTargets] = {};
    int next = 0;
    int newest = 0;
    for (;;) {
        pollfd wait = {ports, POLLIN, 0};
        bool racing = false;
        for (int port : targets)
            racing = racing || port != 0;
        // With a target the poll returns at once, so the connects go on without a pause; with none
        // it sleeps for up to 100 ms.
        if (::poll(&wait, 1, racing ? 0 : 100) > 0) {
            int port = 0;
            const ssize_t got = ::read(ports, &port, sizeof port);
            if (got == 0)
                ::_exit(0);  // the test has ended
            if (got == sizeof port && port < 0) {
                // The port has closed: it may soon be another program's.
                for (int& target : targets) {
                    if (target == -port)
                        target = 0;
                }
            } else if (got == sizeof port) {
                targets[newest] = port;
                newest = (newest + 1) % kTargets;
                // Listening on the port too would take its connects from it.
                const int thief = ::socket(AF_INET, SOCK_STREAM, 0);
                const int on = 1;
                ::setsockopt(thief, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
                ::setsockopt(thief, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
                const sockaddr_in address = LoopbackAddress(port);
                if (::bind(thief, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                    ::listen(thief, SOMAXCONN);
                else
                    ::close(thief);
            }
        }
        for (int port : targets) {
            if (port == 0)
                continue;
            if (held[next] >= 0)
                ::close(held[next]);
            // Non-blocking, so connect returns before the handshake ends. With eight targets a
            // pass opens eight sockets, and each is held for 32 passes before its slot comes round
            // again.
            held[next] = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            const sockaddr_in address = LoopbackAddress(port);
            ::connect(held[next], reinterpret_cast<const sockaddr*>(&address), sizeof address);
            next = (next + 1) % kHeld;
        }
    }
}

// The ports this process listens on at 127.0.0.1.
std::set<int> ListeningPorts()
{
    std::set<int> ports;
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return ports;
    while (const dirent* entry = ::readdir(descriptors)) {
        const int socket = std::atoi(entry->d_name);
        tcp_info info{};
        socklen_t length = sizeof info;
        // The digit test has to come first: atoi turns "." into 0, which would be taken for
        // descriptor 0. TCP_INFO fails for a descriptor that is not a TCP socket.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9'
            || ::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || info.tcpi_state != TCP_LISTEN)
            continue;
        sockaddr_in local{};
        // getsockopt has overwritten length with the size it filled.
        length = sizeof local;
        if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_family == AF_INET
            && local.sin_addr.s_addr == htonl(INADDR_LOOPBACK))
            ports.insert(ntohs(local.sin_port));
    }
    ::closedir(descriptors);
    return ports;
}

}  // namespace

ListenerRacer::ListenerRacer(std::set<int> leaveAlone) : m_known(std::move(leaveAlone))
{
    for (int port : ListeningPorts())
        m_known.insert(port);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    m_racer = ::fork();
    // A read of the pipe gives 0 only once every write end is closed, so the child must drop its
    // own copy to notice the end of the test.
    if (m_racer == 0) {
        ::close(ends[1]);
        Race(ends[0]);
    }
    ::close(ends[0]);
    m_pipe = ends[1];
    if (m_racer < 0)
        return;
    m_spotter = std::thread(&ListenerRacer::SpotNewPorts, this);
}

ListenerRacer::~ListenerRacer()
{
    m_ending.store(true);
    if (m_spotter.joinable())
        m_spotter.join();
    if (m_pipe >= 0)
        ::close(m_pipe);
    if (m_racer > 0) {
        ::kill(m_racer, SIGKILL);
        ::waitpid(m_racer, nullptr, 0);
    }
}

void ListenerRacer::SpotNewPorts()
{
    std::set<int> raced;
    while (!m_ending.load()) {
        const std::set<int> listening = ListeningPorts();
        for (int port : listening) {
            // A port stays in m_known after it closes, so one opened again under the same number
            // is not raced a second time.
            if (!m_known.insert(port).second)
                continue;
            if (::write(m_pipe, &port, sizeof port) == sizeof port) {
                ++m_raced;
                raced.insert(port);
            }
        }
        for (auto port = raced.begin(); port != raced.end();) {
            const int closed = -*port;
            // A failed write leaves the port in raced, to be reported at the next scan.
            if (listening.count(*port) == 0 && ::write(m_pipe, &closed, sizeof closed) == sizeof closed)
                port = raced.erase(port);
            else
                ++port;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

}  // namespace fetchwell::testpeer
