#include "DcmtkListener.h"

#include "AssociateRejection.h"
#include "AssociateRequestPdu.h"
#include "DcmtkCondition.h"

#include <dcmtk/dcmnet/dul.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

namespace fetchwell {

namespace {

// The toolkit takes an accepted connection through one process-wide variable.
std::mutex externalSocketLock;

// Accepted connections inherit these from the listening socket: small answers go out
// at once (Nagle's algorithm would hold each back for ~40 ms), and a peer that stops
// reading cannot block a send for longer than the send time-out. Programs started
// while the receiver listens must not inherit the socket: they would keep the port
// bound after the receiver has stopped.
void TuneListeningSocket(int socket, int sendTimeoutSeconds)
{
    fcntl(socket, F_SETFD, fcntl(socket, F_GETFD) | FD_CLOEXEC);
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval timeout{};
    timeout.tv_sec = sendTimeoutSeconds;
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

}  // namespace

DcmtkListener::DcmtkListener() = default;

DcmtkListener::~DcmtkListener()
{
    EndServing();
    m_pending.reset();
    if (m_network)
        ASC_dropNetwork(&m_network);
}

DicomResult DcmtkListener::Open(int port, int acceptWaitSeconds, int sendTimeoutSeconds)
{
    EndServing();
    m_pending.reset();
    if (m_network)
        ASC_dropNetwork(&m_network);
    const OFCondition result = ASC_initializeNetwork(NET_ACCEPTOR, port, acceptWaitSeconds, &m_network);
    if (result.bad()) {
        m_network = nullptr;
        return ResultOf(kDicomListenFailed, result);
    }
    const int listening = DUL_networkSocket(m_network->network);
    TuneListeningSocket(listening, sendTimeoutSeconds);
    const OFCondition layered = ASC_setTransportLayer(m_network, &m_layer, 0);
    if (layered.bad()) {
        ASC_dropNetwork(&m_network);
        return ResultOf(kDicomListenFailed, layered);
    }
    m_pending = std::make_unique<PendingConnections>(listening, m_wakeUp, std::chrono::seconds(acceptWaitSeconds));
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

DcmtkListener::Outcome DcmtkListener::Accept(long maxPduLength, const std::atomic<bool>& stop,
                                             T_ASC_Association*& association)
{
    association = nullptr;
    if (!m_network)
        return Outcome::Stopped;
    AssociationRequest request;
    while (!stop.load()) {
        if (m_pending->Next(request))
            return ReceiveRequest(std::move(request), maxPduLength, association);
    }
    return Outcome::Stopped;
}

void DcmtkListener::BeginServing()
{
    EndServing();
    if (!m_pending)
        return;
    m_serving.store(true);
    m_turnAway = std::thread([this] {
        AssociationRequest request;
        while (m_serving.load()) {
            if (m_pending->Next(request))
                RejectAndClose(request.socket, Rejection::Busy);
        }
    });
}

void DcmtkListener::EndServing()
{
    if (!m_turnAway.joinable())
        return;
    m_serving.store(false);
    m_wakeUp.Raise();
    m_turnAway.join();
}

// The toolkit reads the request from the connection handed to it instead of accepting
// one itself, and from the bytes read already before the socket: the read does not wait.
DcmtkListener::Outcome DcmtkListener::ReceiveRequest(AssociationRequest request, long maxPduLength,
                                                     T_ASC_Association*& association)
{
    // DCMTK would parse and negotiate every one of them, however many came.
    if (PresentationContextCount(request.pdu) > kMaxPresentationContexts) {
        RejectAndClose(request.socket, Rejection::TooManyContexts);
        return Outcome::TooManyContexts;
    }
    OFCondition result;
    {
        std::lock_guard<std::mutex> lock(externalSocketLock);
        m_layer.SetNextPreread(std::move(request.pdu));
        dcmExternalSocketHandle.set(request.socket);
        result = ASC_receiveAssociation(m_network, &association, maxPduLength, nullptr, nullptr, OFFalse,
                                        DUL_NOBLOCK, 1);
        dcmExternalSocketHandle.set(-1);
        m_layer.SetNextPreread({});
    }
    if (result.good())
        return Outcome::Request;
    if (association)
        DestroyAssociation(association);  // closes the connection it took over
    else
        ::close(request.socket);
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
