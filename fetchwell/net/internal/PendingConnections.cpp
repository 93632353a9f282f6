#include "PendingConnections.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace fetchwell {

namespace {

// More connections than this waiting for their request: the oldest is given up.
constexpr std::size_t kMaxPending = 32;
// A request longer than this is handed on once this much of it has arrived; the
// toolkit reads the rest within the accept wait.
constexpr std::uint32_t kEnoughOfARequest = 65536;
constexpr unsigned char kAssociateRequestPdu = 0x01;

}  // namespace

PendingConnections::PendingConnections(int listeningSocket, int acceptWaitSeconds)
    : m_listening(listeningSocket), m_acceptWait(std::chrono::seconds(acceptWaitSeconds))
{
    // A connection that vanishes between poll() and accept() must not block the accept.
    ::fcntl(m_listening, F_SETFL, ::fcntl(m_listening, F_GETFL) | O_NONBLOCK);
}

PendingConnections::~PendingConnections()
{
    for (const Pending& pending : m_pending)
        ::close(pending.socket);
}

void PendingConnections::AcceptNew()
{
    for (;;) {
        // Accepted sockets block, as the toolkit expects; they keep the listening
        // socket's options (no delay, send time-out).
        const int socket = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            return;
        if (m_pending.size() >= kMaxPending) {
            ::close(m_pending.front().socket);
            m_pending.erase(m_pending.begin());
        }
        m_pending.push_back({socket, Clock::now()});
    }
}

PendingConnections::State PendingConnections::Check(const Pending& pending, short events) const
{
    if (events & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL))
        return State::Dropped;
    unsigned char header[6];
    const ssize_t peeked = ::recv(pending.socket, header, sizeof header, MSG_PEEK | MSG_DONTWAIT);
    if (peeked == 0 || (peeked > 0 && header[0] != kAssociateRequestPdu))
        return State::Dropped;
    if (peeked == ssize_t(sizeof header)) {
        const std::uint32_t length = (std::uint32_t(header[2]) << 24) | (std::uint32_t(header[3]) << 16)
            | (std::uint32_t(header[4]) << 8) | std::uint32_t(header[5]);
        int available = 0;
        if (::ioctl(pending.socket, FIONREAD, &available) == 0
            && std::uint64_t(available) >= std::min<std::uint64_t>(std::uint64_t(length) + 6, kEnoughOfARequest))
            return State::Ready;
    }
    return Clock::now() - pending.since > m_acceptWait ? State::Dropped : State::Waiting;
}

int PendingConnections::Poll(int sliceMs)
{
    std::vector<pollfd> watched{{m_listening, POLLIN, 0}};
    for (const Pending& pending : m_pending)
        watched.push_back({pending.socket, POLLIN | POLLRDHUP, 0});
    if (::poll(watched.data(), watched.size(), sliceMs) < 0)
        return -1;
    int ready = -1;
    std::vector<Pending> kept;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const State state = Check(m_pending[i], watched[i + 1].revents);
        if (state == State::Ready && ready < 0)
            ready = m_pending[i].socket;  // the first complete request; others wait their turn
        else if (state == State::Dropped)
            ::close(m_pending[i].socket);
        else
            kept.push_back(m_pending[i]);
    }
    m_pending = std::move(kept);
    if (watched[0].revents & POLLIN)
        AcceptNew();
    return ready;
}

}  // namespace fetchwell
