#pragma once
// The cancel and the abort that other threads ask of the worker that runs a client's
// operation. The association stays with that worker: a cancel becomes a C-CANCEL that
// the worker's read sends, an abort ends the worker's read within a read slice.

#include "fetchwell/net/DicomRequester.h"

#include <atomic>

namespace fetchwell {

// An operation that the user ended: the peer's Cancel status (0xFE00) after a
// C-CANCEL, or a stop of the worker's wait (kDicomStopped).
bool EndedByUser(const DicomResult& result);

class OperationSignals {
public:
    // Any thread.
    void Cancel(DicomRequester& requester, quint16 messageId);
    void Abort(DicomRequester& requester);
    bool Cancelled() const { return m_cancel.load(); }
    bool Aborted() const { return m_abort.load(); }
    // The worker's thread, before an operation: forgets earlier signals, and the stop
    // of the requester that an earlier abort raised. The operation's own abort is never
    // lost: its stop comes after this, and holds for every later wait.
    void Reset(DicomRequester& requester);

    // The worker's connect; a signal raised before or while the connect was under way
    // still counts: an abort ends the wait for the peer's answer, or drops the new
    // association (kDicomStopped).
    DicomResult Connect(DicomRequester& requester, quint16 messageId, const QString& callingAe,
                        const QString& calledAe, const QString& host, int port) const;

private:
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_abort{false};
};

}  // namespace fetchwell
