#include "fetchwell/net/internal/DcmtkListener.h"

#include "fetchwell/net/internal/DcmtkCondition.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace fetchwell {

namespace {

constexpr int kSliceMs = 100;

// Accepted connections inherit these from the listening socket: small answers go out
// at once (Nagle's algorithm would hold each back for ~40 ms), and a peer that stops
// reading cannot block a send for longer than the send time-out.
void TuneListeningSocket(int socket, int sendTimeoutSeconds)
{
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval timeout{};
    timeout.tv_sec = sendTimeoutSeconds;
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

}  // namespace

DcmtkListener::~DcmtkListener()
{
    if (m_network)
        ASC_dropNetwork(&m_network);
}

DicomResult DcmtkListener::Open(int port, int acceptWaitSeconds, int sendTimeoutSeconds)
{
    if (m_network)
        ASC_dropNetwork(&m_network);
    const OFCondition result = ASC_initializeNetwork(NET_ACCEPTOR, port, acceptWaitSeconds, &m_network);
    if (result.bad()) {
        m_network = nullptr;
        return ResultOf(kDicomListenFailed, result);
    }
    TuneListeningSocket(DUL_networkSocket(m_network->network), sendTimeoutSeconds);
    return kDicomOk;
}

int DcmtkListener::Port() const
{
    if (!m_network)
        return 0;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(DUL_networkSocket(m_network->network), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool DcmtkListener::WaitForConnection(const std::atomic<bool>& stop) const
{
    pollfd listening{};
    listening.fd = DUL_networkSocket(m_network->network);
    listening.events = POLLIN;
    while (!stop.load()) {
        listening.revents = 0;
        if (poll(&listening, 1, kSliceMs) > 0)
            return true;
    }
    return false;
}

DcmtkListener::Outcome DcmtkListener::Accept(long maxPduLength, const std::atomic<bool>& stop,
                                             T_ASC_Association*& association)
{
    association = nullptr;
    if (!m_network || !WaitForConnection(stop))
        return Outcome::Stopped;
    // The connection is pending, so the accept does not wait; reading its request is
    // bounded by the accept wait given to the network.
    const OFCondition result =
        ASC_receiveAssociation(m_network, &association, maxPduLength, nullptr, nullptr, OFFalse, DUL_NOBLOCK, 1);
    if (result.good())
        return Outcome::Request;
    DestroyAssociation(association);
    return Outcome::Nothing;
}

void DestroyAssociation(T_ASC_Association*& association)
{
    if (!association)
        return;
    ASC_dropAssociation(association);
    ASC_destroyAssociation(&association);
    association = nullptr;
}

}  // namespace fetchwell
