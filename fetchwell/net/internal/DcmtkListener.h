#pragma once
// The listening port: DCMTK's acceptor network, polled in short slices so that a stop
// request is seen while no one connects.

#include "fetchwell/net/DicomResult.h"

#include <dcmtk/dcmnet/assoc.h>

#include <atomic>

namespace fetchwell {

class DcmtkListener {
public:
    DcmtkListener() = default;
    ~DcmtkListener();
    DcmtkListener(const DcmtkListener&) = delete;
    DcmtkListener& operator=(const DcmtkListener&) = delete;

    // Binds the port (0: a free one); the accept wait bounds how long a new connection
    // may take to send its association request, the send time-out each send on a
    // connection. kDicomOk, or kDicomListenFailed with DCMTK's reason.
    DicomResult Open(int port, int acceptWaitSeconds, int sendTimeoutSeconds);
    bool IsOpen() const { return m_network != nullptr; }
    // The bound port; 0 when not open.
    int Port() const;

    enum class Outcome { Request, Nothing, Stopped };
    // Waits for the next association request. Request: `association` holds it, not yet
    // answered. Nothing: a connection came and went without a valid request (it has
    // been dropped). Stopped: the flag was raised.
    Outcome Accept(long maxPduLength, const std::atomic<bool>& stop, T_ASC_Association*& association);

private:
    bool WaitForConnection(const std::atomic<bool>& stop) const;

    T_ASC_Network* m_network = nullptr;
};

// Drops the connection and frees the association; sets the pointer to null.
void DestroyAssociation(T_ASC_Association*& association);

}  // namespace fetchwell
