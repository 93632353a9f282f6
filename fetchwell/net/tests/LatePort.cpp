/*
 * Runs a listening port that leaves connects unanswered for a time, then serves one connection.
 * The constructor starts a thread that waits out the delay, accepts the connection that filled the
 * queue, then accepts the next one and copies bytes between it and a new socket to the target. The
 * waits for time and for data are cut into short slices that recheck m_ending, so the destructor
 * can set the flag and join.
 */
#include "LatePort.h"

#include "AnotherUser.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace fetchwell::testpeer {

namespace {

constexpr int kSliceMs = 50;

// Waits for `socket` to be readable in slices, until `ending`: false then.
bool Readable(int socket, const std::atomic<bool>& ending)
{
    pollfd wait = {socket, POLLIN, 0};
    while (!ending.load()) {
        if (::poll(&wait, 1, kSliceMs) > 0)
            return true;
    }
    return false;
}

// Copies what one side sends to the other until either closes or `ending`.
void Relay(int a, int b, const std::atomic<bool>& ending)
{
    pollfd waits[] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buffer[16384];
    while (!ending.load()) {
        if (::poll(waits, 2, kSliceMs) <= 0)
            continue;
        for (int side = 0; side < 2; ++side) {
            // A hang-up or error sets revents even though just POLLIN is asked for; recv then
            // gives 0 or -1 and the relay ends.
            if (waits[side].revents == 0)
                continue;
            const ssize_t got = ::recv(waits[side].fd, buffer, sizeof buffer, 0);
            if (got <= 0 || ::send(waits[1 - side].fd, buffer, size_t(got), MSG_NOSIGNAL) != got)
                return;
        }
    }
}

}  // namespace

// The port must exist before the thread that uses it starts; the member order in the header
// ensures this, not the order of this list.
LatePort::LatePort(int target, int delayMs)
    : m_drops(std::make_unique<PortThatDropsConnects>()),
      m_thread(&LatePort::PassThrough, this, target, delayMs)
{
}

LatePort::~LatePort()
{
    m_ending.store(true);
    m_thread.join();
}

void LatePort::PassThrough(int target, int delayMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    while (!m_ending.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The filler leaves the queue: the next SYN is answered.
    const int filler = ::accept(m_drops->listening(), nullptr, nullptr);
    if (filler >= 0)
        ::close(filler);
    if (!Readable(m_drops->listening(), m_ending))
        return;
    const int connection = ::accept(m_drops->listening(), nullptr, nullptr);
    const int onward = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(target);
    if (connection >= 0 && ::connect(onward, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        Relay(connection, onward, m_ending);
    ::close(onward);
    if (connection >= 0)
        ::close(connection);
}

}  // namespace fetchwell::testpeer
