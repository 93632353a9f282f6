#include "PeerConnect.h"

#include <dcmtk/dcmnet/cond.h>
#include <dcmtk/ofstd/ofsockad.h>
#include <dcmtk/ofstd/ofstd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace fetchwell {

namespace {

constexpr int kStopped = -1;

PeerConnect Failed(const OFCondition& condition)
{
    PeerConnect failed;
    failed.condition = condition;
    return failed;
}

// Waits until the connect has come to an end or the stop came: 0 when connected,
// kStopped, else the connect's error.
int AwaitConnect(int socket, const ReadInterrupter& stop)
{
    pollfd waits[] = {{socket, POLLOUT, 0}, {stop.StopDescriptor(), POLLIN, 0}};
    while (::poll(waits, 2, -1) < 0) {
        if (errno != EINTR)
            return errno;
    }
    if (waits[1].revents != 0)
        return kStopped;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
        return errno;
    return error;
}

}  // namespace

OFCondition TcpInitializationError(int systemError)
{
    char text[256];
    const std::string message =
        std::string("TCP Initialization Error: ") + OFStandard::strerror(systemError, text, sizeof text);
    return makeDcmnetCondition(DULC_TCPINITERROR, OF_error, message.c_str());
}

PeerConnect ConnectUnlessStopped(const char* host, int port, const ReadInterrupter& stop)
{
    OFSockAddr address;
    // As DCMTK's own connect reads it: an IPv4 address first (what follows it after white
    // space does not count, "127.0.0.1 " is 127.0.0.1), else a name or an IPv6 address.
    const in_addr_t numeric = ::inet_addr(host);
    if (numeric != INADDR_NONE) {
        address.setFamily(AF_INET);
        address.getSockaddr_in()->sin_addr.s_addr = numeric;
    } else {
        OFStandard::getAddressByHostname(host, address);
    }
    if (address.getFamily() == 0) {
        const std::string text = std::string("Attempt to connect to unknown host: ") + host;
        return Failed(makeDcmnetCondition(DULC_UNKNOWNHOST, OF_error, text.c_str()));
    }
    address.setPort(htons(static_cast<unsigned short>(port)));
    const int socket = ::socket(address.getFamily(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return Failed(TcpInitializationError(errno));
    int error = ::connect(socket, address.getSockaddr(), address.size()) == 0 ? 0 : errno;
    if (error == EINPROGRESS)
        error = AwaitConnect(socket, stop);
    if (error != 0) {
        ::close(socket);
        PeerConnect ended = Failed(TcpInitializationError(error));
        ended.stopped = error == kStopped;
        return ended;
    }
    // DCMTK reads and writes the connection blocking, with the socket's own time-outs.
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK);
    PeerConnect connected;
    connected.socket = socket;
    return connected;
}

}  // namespace fetchwell
