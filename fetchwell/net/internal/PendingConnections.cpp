#include "PendingConnections.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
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
constexpr int kMaxEvents = 64;

}  // namespace

PendingConnections::PendingConnections(int listeningSocket, int acceptWaitSeconds)
    : m_listening(listeningSocket), m_epoll(::epoll_create1(EPOLL_CLOEXEC)),
      m_acceptWait(std::chrono::seconds(acceptWaitSeconds))
{
    // A connection that vanishes between the wake-up and accept() must not block the accept.
    ::fcntl(m_listening, F_SETFL, ::fcntl(m_listening, F_GETFL) | O_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_listening;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listening, &event);
}

PendingConnections::~PendingConnections()
{
    for (const Pending& pending : m_pending)
        ::close(pending.socket);
    ::close(m_epoll);
}

void PendingConnections::AcceptNew()
{
    for (;;) {
        // Accepted sockets block, as the toolkit expects; they keep the listening
        // socket's options (no delay, send time-out).
        const int socket = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            return;
        if (m_pending.size() >= kMaxPending)
            Close(0);
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
        event.data.fd = socket;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &event);
        m_pending.push_back({socket, Clock::now(), false});
        // Bytes that came with the connection are seen at the next wake-up: adding a
        // readable socket reports it once.
    }
}

void PendingConnections::Close(std::size_t index)
{
    ::close(m_pending[index].socket);  // also leaves the epoll set
    m_pending.erase(m_pending.begin() + std::ptrdiff_t(index));
}

PendingConnections::State PendingConnections::Check(const Pending& pending) const
{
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
    return State::Waiting;
}

void PendingConnections::CheckSocket(int socket, bool peerGone)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [socket](const Pending& pending) { return pending.socket == socket; });
    if (found == m_pending.end() || (found->complete && !peerGone))
        return;
    const State state = peerGone ? State::Dropped : Check(*found);
    if (state == State::Ready)
        found->complete = true;
    else if (state == State::Dropped)
        Close(std::size_t(found - m_pending.begin()));
}

void PendingConnections::DropExpired()
{
    const Clock::time_point now = Clock::now();
    for (std::size_t i = m_pending.size(); i-- > 0;) {
        if (!m_pending[i].complete && now - m_pending[i].since > m_acceptWait)
            Close(i);
    }
}

int PendingConnections::TakeComplete()
{
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].complete) {
            const int socket = m_pending[i].socket;
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, socket, nullptr);
            m_pending.erase(m_pending.begin() + std::ptrdiff_t(i));
            return socket;
        }
    }
    return -1;
}

int PendingConnections::Poll(int sliceMs)
{
    // A request that completed while another was handed on is served first.
    const int waiting = TakeComplete();
    if (waiting >= 0)
        return waiting;
    epoll_event events[kMaxEvents];
    const int count = ::epoll_wait(m_epoll, events, kMaxEvents, sliceMs);
    for (int i = 0; i < count; ++i) {
        if (events[i].data.fd == m_listening)
            AcceptNew();
        else
            CheckSocket(events[i].data.fd, (events[i].events & (EPOLLHUP | EPOLLERR | EPOLLRDHUP)) != 0);
    }
    DropExpired();
    return TakeComplete();
}

void TurnAway(int socket)
{
    // A-ASSOCIATE-RJ (PS3.8 9.3.4): rejected-transient, by the service provider's
    // presentation function, local limit exceeded.
    static const unsigned char kReject[] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x02, 0x03, 0x02};
    // The request is read first: closing with unread bytes would reset the connection
    // before the peer reads the answer.
    unsigned char discard[4096];
    while (::recv(socket, discard, sizeof discard, MSG_DONTWAIT) > 0) {
    }
    ::send(socket, kReject, sizeof kReject, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

}  // namespace fetchwell
