#pragma once
// The requester's TCP connection to its peer, made without blocking: the wait for the
// peer's answer ends at a stop, and otherwise lasts as long as the system lets a
// connect last (its own connect time-out), as a blocking connect would.

#include "DcmtkSocket.h"

#include <dcmtk/ofstd/ofcond.h>

namespace fetchwell {

struct PeerConnect {
    int socket = -1;        // connected and blocking; the caller owns it
    bool stopped = false;   // the stop came first
    OFCondition condition;  // why it failed, in the words of DCMTK's own connect
};

// The host is a name or an address, looked up as DCMTK looks it up.
PeerConnect ConnectUnlessStopped(const char* host, int port, const ReadInterrupter& stop);

// DCMTK's condition for a connection that could not be set up, with the system's reason.
OFCondition TcpInitializationError(int systemError);

}  // namespace fetchwell
