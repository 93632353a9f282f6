#pragma once
// The cancel and the abort that other threads ask of the worker that runs a client's
// operation. The association stays with that worker: a cancel becomes a C-CANCEL that
// the worker's read sends (before the association stands it ends the connect), an
// abort ends the worker's wait at once.

#include "fetchwell/net/DicomRequester.h"

#include <atomic>

namespace fetchwell {

// An operation that the user ended: the peer's Cancel status (0xFE00) after a
// C-CANCEL, or a stop of the worker's wait (kDicomStopped).
bool EndedByUser(const DicomResult& result);

class OperationSignals {
public:
    // Any thread. A cancel while the connect is under way (or before it begins) ends
    // it at once: there is no request yet that a C-CANCEL could end.
    void Cancel(DicomRequester& requester, quint16 messageId);
    void Abort(DicomRequester& requester);
    bool Cancelled() const { return m_cancel.load(); }
    bool Aborted() const { return m_abort.load(); }
    // Before an operation, on the thread that starts it while none runs: forgets
    // earlier signals, and the stop of the requester that an earlier abort raised. A
    // signal given after this holds for the whole operation.
    void Reset(DicomRequester& requester);

    // The worker's connect; a signal raised before or while the connect was under way
    // still counts: it ends the wait for the peer's answer, or drops the new
    // association (kDicomStopped).
    DicomResult Connect(DicomRequester& requester, const QString& callingAe, const QString& calledAe,
                        const QString& host, int port);

private:
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_connecting{false};
};

}  // namespace fetchwell
