#pragma once
// The C-MOVE client: one Study Root MOVE at SERIES level, Message ID 501, with the
// program's own AE title as move destination, followed to its final response. Only
// pending responses (0xFF00, 0xFF01) continue; every other status ends the C-MOVE.
// A retrieval never leaves its association open.

#include "fetchwell/net/DicomRequester.h"
#include "fetchwell/query/OperationSignals.h"

#include <QString>

namespace common {
class CDicomCharacterRepertoire;
}  // namespace common

namespace fetchwell {

constexpr quint16 kMoveMessageId = 501;

// Number of Remaining, Completed, Failed and Warning Sub-operations of the last
// pending response that carried them; -1 until one did.
struct MoveCounters {
    int remaining = -1;
    int completed = -1;
    int failed = -1;
    int warning = -1;
};

class CRetrieveClient {
public:
    explicit CRetrieveClient(const RequesterService& service = MoveService());
    // Releases a held association.
    ~CRetrieveClient();

    // Decodes an Error Comment; null: "ISO_IR 100".
    void SetRepertoire(const common::CDicomCharacterRepertoire* repertoire);

    DicomResult Connect(const QString& callingAe, const QString& calledAe, const QString& host, int port);
    bool HasAssociation() const { return m_requester.HasAssociation(); }

    // The final Status as code (0, 0xB000, 0xFE00, a failure), or a failed step:
    // kDicomSendFailed (association dropped), kDicomAssociationClosed, 0xB000 when no
    // response came within the receive time-out (association aborted), kDicomStopped
    // after Abort().
    DicomResult MoveSeries(const QString& studyUid, const QString& seriesUid, const QString& destination);
    DicomResult ReadMoveResponses();

    // Any thread: the reading worker sends C-CANCEL (501) and reads on. Before the
    // association stands, the connect ends at once.
    void Cancel();
    // Any thread: the worker's read ends within a read slice; the association is aborted.
    void Abort();
    bool AbortRequested() const { return m_signals.Aborted(); }
    bool CancelRequested() const { return m_signals.Cancelled(); }
    // Before a retrieval, on the thread that starts it while none runs: forgets earlier
    // cancel and abort. A cancel or abort after this ends the retrieval that follows.
    void ResetSignals();
    // The worker's thread, when a retrieval starts: forgets the last error text and the
    // objects announced.
    void StartRetrieval();

    // The explanation of the last failed retrieval ("Move destination unknown.", an
    // Error Comment, ...); empty after a retrieval without one.
    QString GetLastErrorText() const { return m_lastErrorText; }
    MoveCounters Counters() const { return m_counters; }
    // The objects that the station said it sends in this retrieval: the largest sum of
    // remaining, completed and warning sub-operations of any response, pending or final;
    // -1 when no response carried them.
    int AnnouncedObjects() const { return m_announced; }

private:
    void TakeCounters(const DicomCommand& command);
    void TakeAnnouncement(const DicomCommand& command);
    DicomResult Finish(const DicomResult& result);

    DicomRequester m_requester;
    const common::CDicomCharacterRepertoire* m_repertoire = nullptr;
    MoveCounters m_counters;
    int m_announced = -1;
    QString m_lastErrorText;
    OperationSignals m_signals;
};

}  // namespace fetchwell
