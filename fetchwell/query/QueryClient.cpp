#include "fetchwell/query/QueryClient.h"

#include "common/CharacterRepertoireRegistry.h"
#include "fetchwell/query/QueryIdentifiers.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmnet/dimse.h>

namespace fetchwell {

namespace {

constexpr quint16 kFindResponse = 0x8020;

bool IsPending(quint16 status)
{
    return status == 0xFF00 || status == 0xFF01;
}

}  // namespace

CQueryClient::CQueryClient(const RequesterService& service) : m_requester(service)
{
    SetRepertoire(nullptr);
}

void CQueryClient::SetRepertoire(const CDicomCharacterRepertoire* repertoire)
{
    m_repertoire = repertoire ? repertoire : FindCharacterRepertoire("ISO_IR 100");
}

void CQueryClient::ResetSignals()
{
    m_cancel.store(false);
    m_abort.store(false);
}

void CQueryClient::Cancel()
{
    m_cancel.store(true);
    m_requester.RequestCancel(kFindMessageId);
}

void CQueryClient::Abort()
{
    m_abort.store(true);
    m_requester.Stop();
}

DicomResult CQueryClient::Connect(const QString& callingAe, const QString& calledAe, const QString& host, int port)
{
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(host).arg(port).arg(calledAe, callingAe);
    if (m_requester.HasAssociation() && key != m_heldFor)
        m_requester.Release();
    m_heldFor = key;
    const DicomResult result = m_requester.Connect(callingAe, calledAe, host, port);
    if (!result.Ok())
        return result;
    // Signals raised while the connect was under way still count.
    if (m_abort.load()) {
        m_requester.Abort();
        return kDicomStopped;
    }
    if (m_cancel.load())
        m_requester.RequestCancel(kFindMessageId);
    return result;
}

DicomResult CQueryClient::FindStudies(const QString& lastName, const QString& toDate, const QString& firstName,
                                      const QString& patientId, const QString& fromDate,
                                      const QString& accessionNumber, const QString& studyId)
{
    const StudyKeys keys{lastName, firstName, patientId, accessionNumber, studyId, fromDate, toDate};
    const std::unique_ptr<DcmDataset> identifier = BuildStudyIdentifier(keys, *m_repertoire, m_nameGroup);
    DicomRequest request;
    request.kind = DicomRequest::Kind::Find;
    request.identifier = identifier.get();
    request.messageId = kFindMessageId;
    const DicomResult result = m_requester.Send(request);
    if (!result.Ok())
        m_requester.Drop();
    return result;
}

DicomResult CQueryClient::FindSeries(const QString& modality, const QString& studyUid)
{
    if (studyUid.isEmpty())
        return DicomResult(quint32(kSeriesStudyWithoutUid));
    const std::unique_ptr<DcmDataset> identifier = BuildSeriesIdentifier(modality, studyUid);
    DicomRequest request;
    request.kind = DicomRequest::Kind::Find;
    request.identifier = identifier.get();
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

void CQueryClient::TakeCharacterSet(const DcmDataset* dataset)
{
    m_repertoire = ResponseRepertoire(dataset);
}

DicomResult CQueryClient::ReadStudyResponses(std::vector<CQueryData>& studies)
{
    for (;;) {
        DicomMessage message;
        const DicomResult read = m_requester.ReadResponse(message);
        if (read != kDicomDataReceived)
            return ReadFailed(read);
        if (!IsFindResponse(message) || !read.Status()) {
            m_requester.Drop();
            return DicomResult(kDicomServiceNotAvailable, QStringLiteral("The response is not a C-FIND response"));
        }
        const quint16 status = *read.Status();
        TakeCharacterSet(message.dataset.get());
        if (!IsPending(status))
            return DicomResult(status, read.Condition()).WithStatus(status);
        studies.push_back(StudyFromResponse(message.dataset.get(), *m_repertoire));
    }
}

DicomResult CQueryClient::ReadSeriesResponses(const QString& studyUid, std::vector<CQueryDataSeries>& series)
{
    for (;;) {
        DicomMessage message;
        const DicomResult read = m_requester.ReadResponse(message);
        if (read != kDicomDataReceived)
            return ReadFailed(read);
        if (!IsFindResponse(message) || !read.Status()) {
            m_requester.Drop();
            return DicomResult(kDicomServiceNotAvailable, QStringLiteral("The response is not a C-FIND response"));
        }
        const quint16 status = *read.Status();
        if (!IsPending(status))
            return DicomResult(status, read.Condition()).WithStatus(status);
        series.push_back(SeriesFromResponse(message.dataset.get(), studyUid));
    }
}

DicomResult CQueryClient::QueryAllSeries(const QString& modality, const std::vector<CQueryData>& studies,
                                         std::vector<CQueryDataSeries>& series)
{
    DicomResult result = kDicomOk;
    for (const CQueryData& study : studies) {
        if (m_cancel.load() || m_abort.load() || !m_requester.HasAssociation())
            break;
        if (study.StudyInstanceUID.isEmpty()) {
            result = DicomResult(quint32(kSeriesStudyWithoutUid));
            continue;
        }
        result = FindSeries(modality, study.StudyInstanceUID);
        if (!result.Ok())
            break;
        result = ReadSeriesResponses(study.StudyInstanceUID, series);
    }
    if (m_requester.HasAssociation())
        m_requester.Release();
    return result;
}

}  // namespace fetchwell
