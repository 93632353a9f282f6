#include "HandedConnection.h"

#include "PeerConnect.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace fetchwell {

namespace {

// DCMTK's connect to the port is answered by the system within microseconds; one still
// waiting after this was dropped (or came late), and is answered from the port.
constexpr int kAnswerAfterMs = 50;
// Bounds the sockets that answer connects, whatever a scan finds.
constexpr std::size_t kMostAnswers = 64;

sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    return address;
}

// A TCP socket that may share its port with other sockets of this user (and of no other).
int SharingSocket(int flags)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
    const int on = 1;
    if (socket >= 0 && ::setsockopt(socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// The local address of a socket of this process that waits in a connect from 127.0.0.1.
bool WaitingLoopbackConnect(int socket, sockaddr_in& local)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || info.tcpi_state != TCP_SYN_SENT)
        return false;
    length = sizeof local;
    return ::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_family == AF_INET
           && local.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}

}  // namespace

LoopbackRendezvous::LoopbackRendezvous(const ReadInterrupter& stop)
{
    m_listening = SharingSocket(SOCK_NONBLOCK);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (m_listening < 0 || ::bind(m_listening, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_listening, SOMAXCONN) != 0
        || ::getsockname(m_listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        m_failure = TcpInitializationError(errno);
        return;
    }
    try {
        m_watch = std::thread(&LoopbackRendezvous::SeeConnectsThrough, this, stop.StopDescriptor());
    } catch (const std::system_error& error) {
        m_failure = TcpInitializationError(error.code().value());
        return;
    }
    m_port = ntohs(address.sin_port);
}

LoopbackRendezvous::~LoopbackRendezvous()
{
    Finish();
    if (m_watch.joinable())
        m_watch.join();
    for (int socket : m_answering)
        ::close(socket);
    if (m_listening >= 0)
        ::close(m_listening);
}

QByteArray LoopbackRendezvous::Address() const
{
    return "127.0.0.1:" + QByteArray::number(m_port);
}

void LoopbackRendezvous::SeeConnectsThrough(int stopDescriptor)
{
    pollfd waits[] = {{m_done.Descriptor(), POLLIN, 0}, {m_listening, POLLIN, 0}, {stopDescriptor, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(waits, 3, kAnswerAfterMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || waits[0].revents != 0)
            return;
        if (waits[1].revents != 0)
            CloseQueuedConnections();
        // The stop stays raised: from now on, answer every slice.
        const bool stopped = waits[2].revents != 0;
        if (stopped)
            waits[2].fd = -1;
        if (ready == 0 || stopped)
            AnswerWaitingConnects();
    }
}

// Whatever reached the port: DCMTK's own connection needs no accepting (it is replaced
// under DCMTK's descriptor), every other one is not ours to read.
void LoopbackRendezvous::CloseQueuedConnections()
{
    for (;;) {
        const int connection = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        ::close(connection);
    }
}

// A simultaneous open from the port to each connect of this process that waits on the
// loopback interface: DCMTK's connect to the port takes it for the answer. A connect
// that goes elsewhere takes it for a stray segment and resets the answering socket.
void LoopbackRendezvous::AnswerWaitingConnects()
{
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return;
    while (const dirent* entry = ::readdir(descriptors)) {
        sockaddr_in waiting{};
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || m_answering.size() >= kMostAnswers
            || !WaitingLoopbackConnect(std::atoi(entry->d_name), waiting) || ntohs(waiting.sin_port) == m_port)
            continue;
        const int answer = SharingSocket(SOCK_NONBLOCK);
        if (answer < 0)
            continue;
        const sockaddr_in port = LoopbackAddress(m_port);
        if (::bind(answer, reinterpret_cast<const sockaddr*>(&port), sizeof port) == 0)
            ::connect(answer, reinterpret_cast<const sockaddr*>(&waiting), sizeof waiting);
        m_answering.push_back(answer);
    }
    ::closedir(descriptors);
}

void LoopbackRendezvous::Finish()
{
    m_done.Raise();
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
        HandOver(-1);
        if (!replaced)
            return nullptr;
    }
    m_stop.Watch(int(openSocket));
    return DcmTransportLayer::createConnection(openSocket, useSecureLayer);
}

}  // namespace fetchwell
