#pragma once
// DCMTK's requester opens its TCP connection itself, with a connect() that nothing but
// the system's time-out ends. The connection to the peer is made beforehand instead
// (ConnectUnlessStopped, which a stop ends) and handed to DCMTK: DCMTK is sent to a
// listening socket of this process on the loopback interface, which the system answers
// at once, and the transport layer puts the peer's connection in place of that one,
// under the descriptor DCMTK holds. From then on DCMTK talks to the peer.

#include "DcmtkSocket.h"

#include <dcmtk/dcmnet/dcmlayer.h>
#include <dcmtk/ofstd/ofcond.h>

#include <QByteArray>

namespace fetchwell {

// Listens on a free port of 127.0.0.1 for as long as it lives; never accepts.
class LoopbackRendezvous {
public:
    LoopbackRendezvous();
    ~LoopbackRendezvous();
    LoopbackRendezvous(const LoopbackRendezvous&) = delete;
    LoopbackRendezvous& operator=(const LoopbackRendezvous&) = delete;

    bool Listening() const { return m_port != 0; }
    // DCMTK's condition when it does not listen.
    const OFCondition& Failure() const { return m_failure; }
    // The presentation address DCMTK connects to: "127.0.0.1:<port>".
    QByteArray Address() const;

private:
    int m_socket;
    int m_port = 0;
    OFCondition m_failure;
};

// The requester network's transport layer: gives each new connection's socket to the
// stop, so that a stop also ends the wait for the answer to the association request,
// and puts a connection handed over in place of the next one DCMTK makes.
class HandingTransport : public DcmTransportLayer {
public:
    explicit HandingTransport(ReadInterrupter& stop) : m_stop(stop) {}
    ~HandingTransport() override { HandOver(-1); }

    // The next connection DCMTK makes becomes this socket, owned until then; -1 closes
    // one that was not taken.
    void HandOver(int socket);
    DcmTransportConnection* createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer) override;

private:
    ReadInterrupter& m_stop;
    int m_handed = -1;
};

}  // namespace fetchwell
