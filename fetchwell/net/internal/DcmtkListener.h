#pragma once
// The listening port: DCMTK's acceptor network, fed with whole association requests
// (PendingConnections) and woken at once by a stop or by the end of an association.

#include "PendingConnections.h"
#include "PrereadConnection.h"

#include "fetchwell/net/DicomResult.h"

#include <dcmtk/dcmnet/assoc.h>

#include <atomic>
#include <memory>
#include <thread>

namespace fetchwell {

class DcmtkListener {
public:
    DcmtkListener();
    ~DcmtkListener();
    DcmtkListener(const DcmtkListener&) = delete;
    DcmtkListener& operator=(const DcmtkListener&) = delete;

    // Binds the port (0: a free one); the accept wait bounds how long a new connection
    // may take to send its whole association request, the send time-out each send on
    // a connection. kDicomOk, or kDicomListenFailed with DCMTK's reason.
    DicomResult Open(int port, int acceptWaitSeconds, int sendTimeoutSeconds);
    bool IsOpen() const { return m_network != nullptr; }
    // The bound port; 0 when not open.
    int Port() const;

    enum class Outcome { Request, TooManyContexts, Nothing, Stopped };
    // Waits for the next whole association request. Request: `association` holds it,
    // not yet answered. TooManyContexts: it proposed more presentation contexts than a
    // request can hold and was rejected before DCMTK parsed it. Nothing: the toolkit
    // could not read a valid request from it (it has been dropped). Stopped: `stop` was
    // set and Wake() called.
    Outcome Accept(long maxPduLength, const std::atomic<bool>& stop, T_ASC_Association*& association);
    // Any thread, any time: ends the wait of Accept (or the next one) to look at `stop`.
    void Wake() { m_wakeUp.Raise(); }

    // While an association is served, others are answered at once with a transient
    // rejection (so that their peers try again later) instead of waiting unanswered.
    void BeginServing();
    // Returns as soon as the thread that turns them away has seen it: it waits on
    // nothing else.
    void EndServing();

private:
    Outcome ReceiveRequest(AssociationRequest request, long maxPduLength, T_ASC_Association*& association);

    T_ASC_Network* m_network = nullptr;
    PrereadLayer m_layer;  // the network's transport layer; outlives the network
    WakeUp m_wakeUp;
    std::unique_ptr<PendingConnections> m_pending;
    std::atomic<bool> m_serving{false};
    std::thread m_turnAway;  // owns m_pending while an association is served
};

// Drops the connection and frees the association; sets the pointer to null.
void DestroyAssociation(T_ASC_Association*& association);

}  // namespace fetchwell
