#include "PendingConnections.h"

#include "AssociateRequestPdu.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

namespace fetchwell {

namespace {

// More connections than this waiting for their request: one is given up.
constexpr std::size_t kMaxPending = 32;
// A request's bytes are kept in steps of this, not at the size its header declares.
constexpr std::size_t kReadStep = 65536;
constexpr int kMaxEvents = 64;

std::string AddressOf(const sockaddr_storage& peer)
{
    if (peer.ss_family == AF_INET6) {
        const in6_addr& address = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
        return std::string(reinterpret_cast<const char*>(&address), sizeof address);
    }
    const in_addr& address = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
    return std::string(reinterpret_cast<const char*>(&address), sizeof address);
}

}  // namespace

PendingConnections::PendingConnections(int listeningSocket, WakeUp& wakeUp, std::chrono::milliseconds acceptWait)
    : m_listening(listeningSocket), m_wakeUp(wakeUp), m_epoll(::epoll_create1(EPOLL_CLOEXEC)),
      m_acceptWait(acceptWait)
{
    // A connection that vanishes between the wake-up and accept() must not block the accept.
    ::fcntl(m_listening, F_SETFL, ::fcntl(m_listening, F_GETFL) | O_NONBLOCK);
    for (int fd : {m_listening, m_wakeUp.Descriptor()}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    }
}

PendingConnections::~PendingConnections()
{
    for (const Pending& pending : m_pending)
        ::close(pending.socket);
    ::close(m_epoll);
}

bool PendingConnections::Next(AssociationRequest& request)
{
    for (;;) {
        // A request that came whole while another was handed on is served first.
        if (TakeComplete(request))
            return true;
        epoll_event events[kMaxEvents];
        const int count = ::epoll_wait(m_epoll, events, kMaxEvents, MillisecondsToNextExpiry());
        bool woken = false;
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_wakeUp.Descriptor())
                woken = true;
            else if (fd == m_listening)
                AcceptNew();
            else
                OnEvent(fd);
        }
        DropExpired();
        if (woken) {
            m_wakeUp.Take();
            return false;
        }
    }
}

void PendingConnections::AcceptNew()
{
    for (;;) {
        // Accepted sockets block, as the toolkit expects; they keep the listening
        // socket's options (no delay, send time-out). Their requests are read here
        // without waiting all the same.
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int socket = ::accept4(m_listening, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (socket < 0)
            return;
        const std::string address = AddressOf(peer);
        if (m_pending.size() >= kMaxPending)
            Close(IndexToGiveUp(address));
        epoll_event event{};
        event.events = EPOLLIN | EPOLLET;
        event.data.fd = socket;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &event);
        m_pending.push_back({socket, address, Clock::now(), {}});
        // Bytes that came with the connection are seen at the next wake-up: adding a
        // readable socket reports it once.
    }
}

// The oldest connection of the address that holds the most, the new one counted (the
// oldest of all when every address holds as many).
std::size_t PendingConnections::IndexToGiveUp(const std::string& newAddress) const
{
    std::map<std::string, std::size_t> held{{newAddress, 1}};
    for (const Pending& pending : m_pending)
        ++held[pending.address];
    std::size_t index = 0;
    std::size_t most = 0;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const std::size_t count = held[m_pending[i].address];
        if (count > most) {
            most = count;
            index = i;
        }
    }
    return index;
}

// Whatever the event (more bytes, the peer's FIN or reset), the request is read on: the
// last bytes may have come with the FIN, and a request that came whole is served.
void PendingConnections::OnEvent(int socket)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [socket](const Pending& pending) { return pending.socket == socket; });
    if (found == m_pending.end() || found->complete)
        return;
    switch (ReadMore(*found)) {
    case State::Complete:
        found->complete = true;
        break;
    case State::Dropped:
        Close(std::size_t(found - m_pending.begin()));
        break;
    case State::Waiting:
        break;
    }
}

// Reads what has come of the request, never past its end: whatever the peer sends
// after it stays for the association. Edge-triggered: reads until nothing is left; the
// end of the stream or an error before the request is whole drops the connection.
PendingConnections::State PendingConnections::ReadMore(Pending& pending)
{
    std::vector<unsigned char>& bytes = pending.bytes;
    for (;;) {
        const std::size_t have = bytes.size();
        const std::size_t wanted = have < kPduHeaderBytes ? kPduHeaderBytes : PduBytes(bytes);
        if (have == wanted)
            return State::Complete;
        bytes.resize(std::min(wanted, have + kReadStep));
        const ssize_t got = ::recv(pending.socket, bytes.data() + have, bytes.size() - have, MSG_DONTWAIT);
        bytes.resize(have + std::size_t(std::max<ssize_t>(got, 0)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? State::Waiting : State::Dropped;
        if (got == 0 || bytes[0] != kAssociateRequestPdu)
            return State::Dropped;
        if (have < kPduHeaderBytes && bytes.size() >= kPduHeaderBytes && PduBytes(bytes) > kMaxAssociationRequestBytes)
            return State::Dropped;
    }
}

int PendingConnections::MillisecondsToNextExpiry() const
{
    Clock::duration next = Clock::duration::max();
    const Clock::time_point now = Clock::now();
    for (const Pending& pending : m_pending) {
        if (!pending.complete)
            next = std::min(next, pending.since + m_acceptWait - now);
    }
    if (next == Clock::duration::max())
        return -1;  // nothing to give up: sleep until something happens
    // Rounded up, so that the wait does not end just before the expiry.
    return int(std::max<std::chrono::milliseconds::rep>(
        0, std::chrono::ceil<std::chrono::milliseconds>(next).count()));
}

void PendingConnections::DropExpired()
{
    const Clock::time_point now = Clock::now();
    for (std::size_t i = m_pending.size(); i-- > 0;) {
        if (!m_pending[i].complete && now - m_pending[i].since >= m_acceptWait)
            Close(i);
    }
}

bool PendingConnections::TakeComplete(AssociationRequest& request)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [](const Pending& pending) { return pending.complete; });
    if (found == m_pending.end())
        return false;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, found->socket, nullptr);
    request.socket = found->socket;
    request.pdu = std::move(found->bytes);
    m_pending.erase(found);
    return true;
}

void PendingConnections::Close(std::size_t index)
{
    ::close(m_pending[index].socket);  // also leaves the epoll set
    m_pending.erase(m_pending.begin() + std::ptrdiff_t(index));
}

}  // namespace fetchwell
