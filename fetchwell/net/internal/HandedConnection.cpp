#include "HandedConnection.h"

#include "PeerConnect.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace fetchwell {

LoopbackRendezvous::LoopbackRendezvous()
    : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_socket, 1) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        m_failure = TcpInitializationError(errno);
        return;
    }
    m_port = ntohs(address.sin_port);
}

LoopbackRendezvous::~LoopbackRendezvous()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

QByteArray LoopbackRendezvous::Address() const
{
    return "127.0.0.1:" + QByteArray::number(m_port);
}

void HandingTransport::HandOver(int socket)
{
    if (m_handed >= 0)
        ::close(m_handed);
    m_handed = socket;
}

DcmTransportConnection* HandingTransport::createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer)
{
    if (m_handed >= 0) {
        // DCMTK's loopback connection closes; its descriptor now names the peer's.
        const bool replaced = ::dup3(m_handed, int(openSocket), O_CLOEXEC) >= 0;
        HandOver(-1);
        if (!replaced)
            return nullptr;
    }
    m_stop.Watch(int(openSocket));
    return DcmTransportLayer::createConnection(openSocket, useSecureLayer);
}

}  // namespace fetchwell
