#pragma once
// The socket under a DCMTK association: its time-outs, an abort that does not wait on
// the peer, and a way for another thread to end a read that waits on it.

#include "WakeUp.h"

#include <dcmtk/dcmnet/assoc.h>

#include <atomic>
#include <mutex>

namespace fetchwell {

// The association's socket; -1 when it has none.
int SocketOf(T_ASC_Association* association);

// Socket options of this association alone (DCMTK's time-outs are process-wide): no
// delay for small PDUs, and each read and write waits at most the given seconds.
void TuneSocket(T_ASC_Association* association, int receiveTimeoutSeconds, int sendTimeoutSeconds);

// Sends A-ABORT and closes the connection at once. DCMTK waits after an A-ABORT for the
// peer to close, as long as a read may wait; a peer that has stopped reading would
// hold it there for the whole receive time-out.
void AbortWithoutWaiting(T_ASC_Association* association);

// A stop request that also reaches a thread blocked in DCMTK's read of the socket being
// watched: its reading side is shut down, so the read returns at once whatever DCMTK
// was waiting for (the next PDU, the rest of one). DCMTK takes that for the peer's
// abort and closes its socket; the interrupter keeps a duplicate of it, so that the
// connection stays open for the A-ABORT until the owner forgets it. A wait of the
// owner's own (a connect) waits on StopDescriptor() beside its socket.
class ReadInterrupter {
public:
    ReadInterrupter() = default;
    ~ReadInterrupter() { Forget(); }
    ReadInterrupter(const ReadInterrupter&) = delete;
    ReadInterrupter& operator=(const ReadInterrupter&) = delete;

    // The owner's thread: reads on this socket are to be interrupted (-1: none).
    void Watch(int socket);
    // The owner's thread, when the association is done with: closes the duplicate.
    void Forget() { Watch(-1); }
    // The owner's thread: after an interrupted read, tells the peer with A-ABORT.
    void AbortIfInterrupted();
    // Any thread.
    void Interrupt();
    bool Interrupted() const { return m_interrupted.load(); }
    // Readable once interrupted, until Reset().
    int StopDescriptor() const { return m_wakeUp.Descriptor(); }
    // The owner's thread, after a failed read: true when the peer has closed or reset the
    // connection (or none is watched), as against a peer still there that sent what
    // DCMTK refused.
    bool PeerHasGone();
    // The owner's thread: a new operation is not interrupted by an earlier request.
    void Reset();

private:
    std::mutex m_mutex;
    int m_socket = -1;
    std::atomic<bool> m_interrupted{false};
    WakeUp m_wakeUp;
};

}  // namespace fetchwell
