#pragma once
// DCMTK reads an association request from the connection it takes over; the listener
// has read that request already (PendingConnections), so that no read waits on a peer.
// This transport layer gives DCMTK connections that hand out those bytes first and then
// read their socket as DCMTK's own TCP connections do.

#include <dcmtk/dcmnet/dcmlayer.h>

#include <vector>

namespace fetchwell {

class PrereadLayer : public DcmTransportLayer {
public:
    // The bytes the next connection hands out before it reads its socket.
    void SetNextPreread(std::vector<unsigned char> bytes) { m_next = std::move(bytes); }

    DcmTransportConnection* createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer) override;

private:
    std::vector<unsigned char> m_next;
};

}  // namespace fetchwell
