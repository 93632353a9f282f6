/*
 * Gives DCMTK a loopback port to connect to, then puts the peer's connected socket under the
 * descriptor DCMTK got from that connect. HandOver() has to come before DCMTK's connect:
 * createConnection() takes the socket left there, and with none left it wraps the descriptor as it
 * is. The port is watched until Finish(), called by createConnection() or at the latest by the
 * destructor.
 */
#include "HandedConnection.h"

#include "PeerConnect.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace fetchwell {

LoopbackRendezvous::LoopbackRendezvous(const ReadInterrupter& stop)
{
    // A port that only sockets of this user may share: the answer to DCMTK's connect
    // (RendezvousWatch.cpp) is sent from it.
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 lets the system choose a free port, which getsockname() reads back. The chain stops
    // at the first call that fails, so errno is that call's.
    if (listening < 0 || ::setsockopt(listening, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0
        || ::bind(listening, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(listening, SOMAXCONN) != 0
        || ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        m_failure = TcpInitializationError(errno);
        if (listening >= 0)
            ::close(listening);
        return;
    }
    m_watched = std::make_shared<WatchedPort>(listening, ntohs(address.sin_port), stop.StopDescriptor());
    if (m_watched->stop < 0 || !WatchPort(m_watched)) {
        m_failure = TcpInitializationError(m_watched->stop < 0 ? errno : EAGAIN);
        return;
    }
    // Set last, so that Listening() stays false after either failure above.
    m_port = m_watched->port;
}

LoopbackRendezvous::~LoopbackRendezvous()
{
    Finish();
}

QByteArray LoopbackRendezvous::Address() const
{
    return "127.0.0.1:" + QByteArray::number(m_port);
}

void LoopbackRendezvous::Finish()
{
    // Null when the socket could not be set up.
    if (m_watched)
        FinishWatching(*m_watched);
}

void HandingTransport::HandOver(int socket, LoopbackRendezvous* rendezvous)
{
    if (m_handed >= 0)
        ::close(m_handed);
    m_handed = socket;
    m_rendezvous = rendezvous;
}

DcmTransportConnection* HandingTransport::createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer)
{
    if (m_rendezvous)
        m_rendezvous->Finish();
    if (m_handed >= 0) {
        // DCMTK's loopback connection closes; its descriptor now names the peer's. After a
        // stop DCMTK gets no connection and fails the request.
        const bool replaced = !m_stop.Interrupted() && ::dup3(m_handed, int(openSocket), O_CLOEXEC) >= 0;
        // Closes only the spare descriptor, as the connection lives on under openSocket, and
        // clears the rendezvous pointer for later connections.
        HandOver(-1);
        if (!replaced)
            return nullptr;
    }
    // Only after the dup3, so that a stop reaches the peer's connection and not the loopback one.
    m_stop.Watch(int(openSocket));
    return DcmTransportLayer::createConnection(openSocket, useSecureLayer);
}

}  // namespace fetchwell
