#pragma once
// Connections taken from the listening socket whose association request has not yet
// come whole. Their requests are read here, as their bytes arrive and never waiting on
// a peer, and a connection is handed on only with its whole A-ASSOCIATE-RQ PDU, in the
// order the requests complete: a connection that stays silent or sends its request a
// byte at a time holds up no peer that speaks, and the reading of a request handed on
// does not wait either. A connection whose request has not come whole within the
// accept wait, that sends anything but an association request, declares one larger
// than kMaxAssociationRequestBytes, or whose peer has gone (closed, reset or shut its
// sending side) before the request was whole, is closed. A whole request is handed on
// even when the peer has shut its sending side since: it still reads the answer.
//
// At most kMaxPending connections wait; for a new one, the oldest connection of the
// address that holds the most is given up, so that one address's many connections
// push out none of another's.
//
// The wait sleeps on the sockets (edge-triggered) and on a wake-up that another thread
// raises; it wakes for nothing else but the accept wait's end.

#include "WakeUp.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace fetchwell {

// Far above what a peer sends (128 presentation contexts of many transfer syntaxes and
// a user identity take a few hundred KB); a longer request is not read.
constexpr std::uint32_t kMaxAssociationRequestBytes = std::uint32_t(1) << 20;

// A connection with its whole association request.
struct AssociationRequest {
    int socket = -1;
    std::vector<unsigned char> pdu;  // the A-ASSOCIATE-RQ PDU, its header included
};

class PendingConnections {
public:
    // Neither the listening socket nor the wake-up is owned; both outlive this object.
    PendingConnections(int listeningSocket, WakeUp& wakeUp, std::chrono::milliseconds acceptWait);
    ~PendingConnections();
    PendingConnections(const PendingConnections&) = delete;
    PendingConnections& operator=(const PendingConnections&) = delete;

    // Waits until a request is whole: true with it in `request` (the caller then owns
    // its socket); false when the wake-up was raised.
    bool Next(AssociationRequest& request);

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        int socket;
        std::string address;  // the peer's, as bytes
        Clock::time_point since;
        std::vector<unsigned char> bytes;  // of the request so far
        bool complete = false;
    };
    enum class State { Waiting, Complete, Dropped };

    void AcceptNew();
    std::size_t IndexToGiveUp(const std::string& newAddress) const;
    void OnEvent(int socket);
    static State ReadMore(Pending& pending);
    int MillisecondsToNextExpiry() const;
    void DropExpired();
    bool TakeComplete(AssociationRequest& request);
    void Close(std::size_t index);

    int m_listening;
    WakeUp& m_wakeUp;
    int m_epoll;
    Clock::duration m_acceptWait;
    std::vector<Pending> m_pending;  // in order of arrival
};

}  // namespace fetchwell
