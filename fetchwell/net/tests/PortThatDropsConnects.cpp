/*
 * Keeps a loopback listener whose zero backlog is filled by one connection of its own that is not
 * accepted here, so that on Linux further connects go unanswered.
 */
#include "PortThatDropsConnects.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fetchwell::testpeer {

PortThatDropsConnects::PortThatDropsConnects(int port)
    : m_listening(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      m_filler(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    socklen_t length = sizeof address;
    const int on = 1;
    ::setsockopt(m_listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // With port 0 the system picks one at bind; getsockname must then write it into `address`,
    // which the connect below reuses.
    if (::bind(m_listening, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listening, 0) != 0
        || ::getsockname(m_listening, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_full = ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), length) == 0;
}

PortThatDropsConnects::~PortThatDropsConnects()
{
    ::close(m_filler);
    ::close(m_listening);
}

}  // namespace fetchwell::testpeer
