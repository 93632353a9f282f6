#pragma once
// Connections taken from the listening socket that have not yet delivered their
// association request. A connection is handed on only once its whole A-ASSOCIATE-RQ
// PDU has arrived, so that reading the request never waits on the peer, and
// connections are served in the order their requests complete: a connection that
// stays silent never holds up a peer that speaks. One that stays silent past the accept
// wait, sends anything but an association request, or whose peer has gone (closed or
// shut its sending side) is closed.
//
// The wait sleeps on the sockets (edge-triggered): a connection that has sent part of
// its request wakes it again only when more bytes arrive.

#include <chrono>
#include <vector>

namespace fetchwell {

class PendingConnections {
public:
    PendingConnections(int listeningSocket, int acceptWaitSeconds);
    ~PendingConnections();
    PendingConnections(const PendingConnections&) = delete;
    PendingConnections& operator=(const PendingConnections&) = delete;

    // Waits up to `sliceMs` for something to happen; returns a connected socket whose
    // request is complete (the caller then owns it), or -1.
    int Poll(int sliceMs);

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        int socket;
        Clock::time_point since;
        bool complete;
    };
    enum class State { Waiting, Ready, Dropped };

    void AcceptNew();
    State Check(const Pending& pending) const;
    void CheckSocket(int socket, bool peerGone);
    void DropExpired();
    int TakeComplete();
    void Close(std::size_t index);

    int m_listening;
    int m_epoll;
    Clock::duration m_acceptWait;
    std::vector<Pending> m_pending;  // in order of arrival
};

// Answers a connection whose request is complete with A-ASSOCIATE-RJ, rejected
// transiently (the peer may try again later: another association is being served),
// and closes it.
void TurnAway(int socket);

}  // namespace fetchwell
