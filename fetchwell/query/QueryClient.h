#pragma once
// The C-FIND client: Study Root FIND at STUDY level with the form's criteria, then at
// SERIES level for each study found, all on one association and all with Message ID
// 611. The worker that runs a query owns the client's association; other threads only
// ask for a cancel or an abort.
//
// An association left open by a query (a final failure or cancel at study level) is
// used again by the next query to the same host, port, called and calling AE title;
// to any other it is released first. A read that ends without a response (time-out,
// broken connection) aborts the association, so no later request reads stale
// responses.

#include "fetchwell/net/DicomRequester.h"
#include "fetchwell/query/OperationSignals.h"
#include "fetchwell/query/QueryData.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace common {
class CDicomCharacterRepertoire;
}  // namespace common

namespace fetchwell {

constexpr quint16 kFindMessageId = 611;
constexpr int kSeriesStudyWithoutUid = -1;

class CQueryClient {
public:
    explicit CQueryClient(const RequesterService& service = FindService());

    // The repertoire that encodes the criteria (replaced by the repertoire of each
    // study-level response) and the person-name group that the names fill.
    void SetRepertoire(const common::CDicomCharacterRepertoire* repertoire);
    const common::CDicomCharacterRepertoire* Repertoire() const { return m_repertoire; }
    void SetNameGroup(int group) { m_nameGroup = group; }

    // kDicomOk with an association for FIND, kDicomServiceNotAvailable when the peer
    // accepted none, kDicomAbortedHere when it accepted FIND in a transfer syntax that
    // was not proposed, else the failed connect with its cause.
    DicomResult Connect(const QString& callingAe, const QString& calledAe, const QString& host, int port);
    bool HasAssociation() const { return m_requester.HasAssociation(); }

    // The study-level request; on a failed send the association is dropped.
    DicomResult FindStudies(const QString& lastName, const QString& toDate, const QString& firstName,
                            const QString& patientId, const QString& fromDate, const QString& accessionNumber,
                            const QString& studyId);
    // Appends every pending response's study to `studies`. The final Status as code
    // (0 success, 0xFE00 cancelled, else a failure), kDicomServiceNotAvailable for a
    // response that is not a C-FIND-RSP of the service (association dropped), or the
    // failed read (association aborted).
    DicomResult ReadStudyResponses(std::vector<CQueryData>& studies);
    // kSeriesStudyWithoutUid when the UID is empty (nothing sent).
    DicomResult FindSeries(const QString& modality, const QString& studyUid);
    DicomResult ReadSeriesResponses(const QString& studyUid, std::vector<CQueryDataSeries>& series);
    // The series of every study, in order; a study without UID is skipped; a cancel or
    // a lost association ends the step. Releases the association at the end. The
    // result of the last study asked (0 with none).
    DicomResult QueryAllSeries(const QString& modality, const std::vector<CQueryData>& studies,
                               std::vector<CQueryDataSeries>& series);

    // Any thread: the reading worker sends C-CANCEL (611) and reads on; the series step
    // asks no later study. Before the association stands, the connect ends at once.
    void Cancel();
    // Any thread: the worker's read ends within a read slice and the association is
    // aborted.
    void Abort();
    bool AbortRequested() const { return m_signals.Aborted(); }
    // Before a query, on the thread that starts it while none runs: forgets earlier
    // cancel and abort. A cancel or abort after this ends the query that follows.
    void ResetSignals();

private:
    // A request of the FIND context; a failed send drops the association.
    DicomResult SendFind(DcmDataset& identifier);
    DicomResult ReadFailed(const DicomResult& result);
    bool IsFindResponse(const DicomMessage& message) const;
    // Reads to the final response; each pending response's identifier goes to
    // `pending`. A study-level read takes each response's character set.
    DicomResult ReadFindResponses(const std::function<void(const DcmDataset*)>& pending, bool takeCharacterSet);

    DicomRequester m_requester;
    QString m_heldFor;  // host, port, called and calling AE title of the held association
    const common::CDicomCharacterRepertoire* m_repertoire = nullptr;
    int m_nameGroup = 0;
    OperationSignals m_signals;
};

}  // namespace fetchwell
