#pragma once
// DCMTK's requester opens its TCP connection itself, with a connect() that nothing but
// the system's time-out ends. The connection to the peer is made beforehand instead
// (ConnectUnlessStopped, which a stop ends) and handed to DCMTK: DCMTK is sent to a
// listening socket of this process on the loopback interface, which the system answers
// at once, and the transport layer puts the peer's connection in place of that one,
// under the descriptor DCMTK holds. From then on DCMTK talks to the peer; nothing that
// reached the loopback port is ever read.
//
// Any local process may connect to that port too. The process's watching thread
// (RendezvousWatch.h) closes such connections, and should they fill the accept queue
// before DCMTK's connect (whose SYN the system then drops and sends again only a second
// or more later), or should a stop come while DCMTK waits there, it answers DCMTK's
// connect from the port itself: a second socket of the port sends it a SYN of its own
// (a simultaneous open, which needs no accept queue). No other user's socket can share
// the port, so no other process can answer DCMTK's connect or hold it.

#include "DcmtkSocket.h"
#include "RendezvousWatch.h"

#include <dcmtk/dcmnet/dcmlayer.h>
#include <dcmtk/ofstd/ofcond.h>

#include <QByteArray>

#include <memory>

namespace fetchwell {

// Listens on a free port of 127.0.0.1 for as long as it lives, and has DCMTK's connect
// seen through (above) by the process's one watching thread (RendezvousWatch.h).
class LoopbackRendezvous {
public:
    explicit LoopbackRendezvous(const ReadInterrupter& stop);
    ~LoopbackRendezvous();
    LoopbackRendezvous(const LoopbackRendezvous&) = delete;
    LoopbackRendezvous& operator=(const LoopbackRendezvous&) = delete;

    bool Listening() const { return m_port != 0; }
    // DCMTK's condition when it does not listen.
    const OFCondition& Failure() const { return m_failure; }
    // The presentation address DCMTK connects to: "127.0.0.1:<port>".
    QByteArray Address() const;
    // Any thread: DCMTK's connect has ended; the watching thread lets the port go.
    void Finish();

private:
    std::shared_ptr<WatchedPort> m_watched;
    int m_port = 0;
    OFCondition m_failure;
};

// The requester network's transport layer: gives each new connection's socket to the
// stop, so that a stop also ends the wait for the answer to the association request,
// and puts a connection handed over in place of the next one DCMTK makes. A connection
// that DCMTK makes after a stop is refused, so that DCMTK's request fails at once.
class HandingTransport : public DcmTransportLayer {
public:
    explicit HandingTransport(ReadInterrupter& stop) : m_stop(stop) {}
    ~HandingTransport() override { HandOver(-1); }

    // The next connection DCMTK makes becomes this socket, owned until then; -1 closes
    // one that was not taken. DCMTK makes it to the rendezvous, told when it is made.
    void HandOver(int socket, LoopbackRendezvous* rendezvous = nullptr);
    DcmTransportConnection* createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer) override;

private:
    ReadInterrupter& m_stop;
    int m_handed = -1;
    LoopbackRendezvous* m_rendezvous = nullptr;
};

}  // namespace fetchwell
