/*
 * Runs the C-FIND exchange for studies and then for their series. A find call sends one request,
 * and the matching read call must follow it, because it takes responses until the first one that
 * is not pending. Records are decoded as the responses arrive and appended to the caller's vector.
 * The study read also replaces m_repertoire, which encodes the criteria, so SetRepertoire belongs
 * before each new query. A failed send or read gives up the association, and QueryAllSeries takes
 * a missing association as its sign to stop.
 */
#include "fetchwell/query/QueryClient.h"

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "fetchwell/query/QueryIdentifiers.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcuid.h>

using common::CDicomCharacterRepertoire;
using common::FindCharacterRepertoire;

namespace fetchwell {

namespace {

// The command field of a C-FIND response: the request's 0x0020 with the response bit 0x8000 set.
constexpr quint16 kFindResponse = 0x8020;

bool IsPending(quint16 status)
{
    // Both announce a match with more to come; 0xFF01 adds that the peer did not support some
    // optional key.
    return status == 0xFF00 || status == 0xFF01;
}

}  // namespace

CQueryClient::CQueryClient(const RequesterService& service) : m_requester(service)
{
    SetRepertoire(nullptr);
}

void CQueryClient::SetRepertoire(const CDicomCharacterRepertoire* repertoire)
{
    // Null falls back to ISO_IR 100, so the constructor's call gives FindStudies a repertoire to
    // dereference even if none is set later.
    m_repertoire = repertoire ? repertoire : FindCharacterRepertoire("ISO_IR 100");
}

void CQueryClient::ResetSignals()
{
    m_signals.Reset(m_requester);
}

void CQueryClient::Cancel()
{
    m_signals.Cancel(m_requester, kFindMessageId);
}

void CQueryClient::Abort()
{
    m_signals.Abort(m_requester);
}

DicomResult CQueryClient::Connect(const QString& callingAe, const QString& calledAe, const QString& host, int port)
{
    // Host "pacs", port 104, called "ARCH" and calling "WS" give "pacs|104|ARCH|WS"; a change in
    // one part makes another key.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(host).arg(port).arg(calledAe, callingAe);
    if (m_requester.HasAssociation() && key != m_heldFor)
        m_requester.Release();
    // Stored before the outcome of the connect is known: the key is compared only while an
    // association is held.
    m_heldFor = key;
    return m_signals.Connect(m_requester, callingAe, calledAe, host, port);
}

DicomResult CQueryClient::FindStudies(const QString& lastName, const QString& toDate, const QString& firstName,
                                      const QString& patientId, const QString& fromDate,
                                      const QString& accessionNumber, const QString& studyId)
{
    // The order differs from the parameters'. All are QString, so the compiler would not notice
    // two swapped criteria.
    const StudyKeys keys{lastName, firstName, patientId, accessionNumber, studyId, fromDate, toDate};
    // The temporary dataset lives to the end of this statement, so the raw pointer in the request
    // stays valid during the send.
    return SendFind(*BuildStudyIdentifier(keys, *m_repertoire, m_nameGroup));
}

DicomResult CQueryClient::FindSeries(const QString& modality, const QString& studyUid)
{
    if (studyUid.isEmpty())
        return DicomResult(quint32(kSeriesStudyWithoutUid));
    return SendFind(*BuildSeriesIdentifier(modality, studyUid));
}

DicomResult CQueryClient::SendFind(DcmDataset& identifier)
{
    DicomRequest request;
    request.kind = DicomRequest::Kind::Find;
    request.identifier = &identifier;
    request.messageId = kFindMessageId;
    const DicomResult result = m_requester.Send(request);
    if (!result.Ok())
        m_requester.Drop();
    return result;
}

DicomResult CQueryClient::ReadFailed(const DicomResult& result)
{
    // Whatever the peer sends later belongs to the request that was not answered.
    m_requester.Abort();
    return result;
}

bool CQueryClient::IsFindResponse(const DicomMessage& message) const
{
    return message.command.commandField == kFindResponse &&
           message.abstractSyntax == QByteArray(UID_FINDStudyRootQueryRetrieveInformationModel);
}

DicomResult CQueryClient::ReadFindResponses(const std::function<void(const DcmDataset*)>& pending,
                                            bool takeCharacterSet)
{
    for (;;) {
        DicomMessage message;
        const DicomResult read = m_requester.ReadResponse(message);
        // A message that arrived is reported as kDicomDataReceived, not as kDicomOk, so every
        // other code takes the failure path.
        if (read != kDicomDataReceived)
            return ReadFailed(read);
        if (!IsFindResponse(message) || !read.Status()) {
            m_requester.Drop();
            return DicomResult(kDicomServiceNotAvailable, QStringLiteral("The response is not a C-FIND response"));
        }
        const quint16 status = *read.Status();
        // Must come before the callback, which decodes with m_repertoire. A response without a
        // dataset, as the final one normally is, sets ISO_IR 100.
        if (takeCharacterSet)
            m_repertoire = ResponseRepertoire(message.dataset.get());
        if (!IsPending(status))
            return DicomResult(status, read.Condition()).WithStatus(status);
        pending(message.dataset.get());
    }
}

DicomResult CQueryClient::ReadStudyResponses(std::vector<CQueryData>& studies)
{
    return ReadFindResponses(
        [&](const DcmDataset* identifier) { studies.push_back(StudyFromResponse(identifier, *m_repertoire)); },
        true);
}

DicomResult CQueryClient::ReadSeriesResponses(const QString& studyUid, std::vector<CQueryDataSeries>& series)
{
    return ReadFindResponses(
        [&](const DcmDataset* identifier) { series.push_back(SeriesFromResponse(identifier, studyUid)); }, false);
}

DicomResult CQueryClient::QueryAllSeries(const QString& modality, const std::vector<CQueryData>& studies,
                                         std::vector<CQueryDataSeries>& series)
{
    DicomResult result = kDicomOk;
    for (const CQueryData& study : studies) {
        if (m_signals.Cancelled() || m_signals.Aborted() || !m_requester.HasAssociation())
            break;
        // A skipped study still sets the result: if it is the last one the caller gets -1 as
        // quint32, otherwise the next study's result replaces it.
        if (study.StudyInstanceUID.isEmpty()) {
            result = DicomResult(quint32(kSeriesStudyWithoutUid));
            continue;
        }
        result = FindSeries(modality, study.StudyInstanceUID);
        if (!result.Ok())
            break;
        // A failed read needs no test here: it gives up the association, and the check at the head
        // of the loop then ends the step with this result.
        result = ReadSeriesResponses(study.StudyInstanceUID, series);
    }
    if (m_requester.HasAssociation())
        m_requester.Release();
    return result;
}

}  // namespace fetchwell
