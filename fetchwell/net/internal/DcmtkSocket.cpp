/*
 * Reaches the socket beneath a DCMTK association, sets its time-outs, and lets another thread end
 * a read that is waiting on it. ReadInterrupter keeps its own duplicate of the socket under a
 * mutex, so a stop does not depend on DCMTK's descriptor still being open. Shutting down the
 * reading side acts on the connection itself, so it wakes a read on either descriptor while
 * sending stays possible.
 */
#include "DcmtkSocket.h"

#include <dcmtk/dcmnet/dcmtrans.h>
#include <dcmtk/dcmnet/dul.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace fetchwell {

namespace {

// DCMTK keeps a connection's socket to its subclasses; naming it through one is the
// one way to reach it.
struct SocketAccess : DcmTransportConnection {
    static DcmNativeSocketType Get(DcmTransportConnection* connection)
    {
        // The member pointer has the base class's type, so it applies to any connection, and the
        // object itself is never cast to SocketAccess.
        return (connection->*(&SocketAccess::getSocket))();
    }
};

}  // namespace

// The descriptor stays DCMTK's, so the caller must not close it.
int SocketOf(T_ASC_Association* association)
{
    if (!association)
        return -1;
    DcmTransportConnection* connection = DUL_getTransportConnection(association->DULassociation);
    return connection ? int(SocketAccess::Get(connection)) : -1;
}

void TuneSocket(T_ASC_Association* association, int receiveTimeoutSeconds, int sendTimeoutSeconds)
{
    const int socket = SocketOf(association);
    if (socket < 0)
        return;
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A time-out of 0 seconds means no limit to the system, not an immediate return.
    timeval receive{};
    receive.tv_sec = receiveTimeoutSeconds;
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive);
    timeval send{};
    send.tv_sec = sendTimeoutSeconds;
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send);
}

void AbortWithoutWaiting(T_ASC_Association* association)
{
    if (!association)
        return;
    const int socket = SocketOf(association);
    // After sending its abort DCMTK waits for the peer to close; with the reading side shut that
    // wait meets the end of the stream at once.
    if (socket >= 0)
        ::shutdown(socket, SHUT_RD);
    ASC_abortAssociation(association);
}

void ReadInterrupter::Watch(int socket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = socket >= 0 ? ::fcntl(socket, F_DUPFD_CLOEXEC, 0) : -1;
    if (m_socket >= 0 && m_interrupted.load())
        ::shutdown(m_socket, SHUT_RD);
}

void ReadInterrupter::AbortIfInterrupted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Neither flag of the send below is optional: the mutex is held, so it must not block, and a
    // closed connection must not raise SIGPIPE.
    if (m_socket < 0 || !m_interrupted.load())
        return;
    // A-ABORT (PS3.8 9.3.8): by the service user, no reason given.
    static const unsigned char kAbort[] = {0x07, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
    ::send(m_socket, kAbort, sizeof kAbort, MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool ReadInterrupter::PeerHasGone()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_socket < 0)
        return true;
    unsigned char next = 0;
    // Peeking leaves the byte for DCMTK to read. Zero bytes mean the stream has ended; no data
    // yet, or an interrupted call, counts as still connected.
    const ssize_t peeked = ::recv(m_socket, &next, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void ReadInterrupter::Interrupt()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set before the wake-up and the shutdown, so a thread woken by either one already sees the
    // flag.
    m_interrupted.store(true);
    m_wakeUp.Raise();
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RD);
}

// Does not reopen a connection that Interrupt has shut for reading; only a new one can be read
// again.
void ReadInterrupter::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interrupted.store(false);
    m_wakeUp.Take();
}

}  // namespace fetchwell
