#include "AssociateRejection.h"

#include <sys/socket.h>
#include <unistd.h>

namespace fetchwell {

void RejectAndClose(int socket, Rejection rejection)
{
    // Result 1 permanent or 2 transient; source 3, the service provider's presentation
    // function; reason 2, local limit exceeded.
    const unsigned char result = rejection == Rejection::Busy ? 0x02 : 0x01;
    const unsigned char reject[] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, result, 0x03, 0x02};
    // Whatever came after the request is read first: closing with unread bytes would
    // reset the connection before the peer reads the answer.
    unsigned char discard[4096];
    while (::recv(socket, discard, sizeof discard, MSG_DONTWAIT) > 0) {
    }
    ::send(socket, reject, sizeof reject, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

}  // namespace fetchwell
