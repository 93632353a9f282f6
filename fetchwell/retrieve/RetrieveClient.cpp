/*
 * Runs a C-MOVE over one association and reduces the station's series of responses to a single
 * result. A retrieval calls StartRetrieval, Connect and MoveSeries in that order; MoveSeries sends
 * the request and then reads until a final status or a failed read. Cancel and Abort reach the
 * running work through the shared signals object, not by touching the reading loop. How the
 * association ends depends on the outcome: released after a final response, dropped when sending
 * failed or the peer closed it, aborted otherwise.
 */
#include "fetchwell/retrieve/RetrieveClient.h"

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <algorithm>

using common::CDicomCharacterRepertoire;
using common::FindCharacterRepertoire;
using common::g_pDicomCRDefault;

namespace fetchwell {

namespace {

constexpr quint16 kSubOperationsFailed = 0xB000;
// C-MOVE failure statuses that have texts of their own (PS3.4 C.4.2.1.5).
constexpr quint16 kOutOfResourcesNumberOfMatches = 0xA701;
constexpr quint16 kOutOfResourcesSubOperations = 0xA702;
constexpr quint16 kMoveDestinationUnknown = 0xA801;
constexpr quint16 kIdentifierDoesNotMatchSopClass = 0xA900;

// Both values must count as pending: taking 0xFF01 as final would release the association while
// the station is still sending objects.
bool IsPending(quint16 status)
{
    return status == 0xFF00 || status == 0xFF01;
}

// The value must already be encoded. A backslash in it would separate two values of the element.
void Put(DcmDataset& dataset, const DcmTagKey& tag, const QByteArray& value)
{
    dataset.putAndInsertOFStringArray(tag, OFString(value.constData(), size_t(value.size())));
}

}  // namespace

CRetrieveClient::CRetrieveClient(const RequesterService& service) : m_requester(service)
{
    // Puts the default in place at once, since the response loop decodes through m_repertoire
    // without testing it.
    SetRepertoire(nullptr);
}

CRetrieveClient::~CRetrieveClient()
{
    // Matters when Connect succeeded but no move followed; MoveSeries itself leaves no association
    // behind.
    if (m_requester.HasAssociation())
        m_requester.Release();
}

void CRetrieveClient::SetRepertoire(const CDicomCharacterRepertoire* repertoire)
{
    // Only the pointer is kept, so the repertoire must live as long as this client uses it.
    m_repertoire = repertoire ? repertoire : FindCharacterRepertoire("ISO_IR 100");
}

void CRetrieveClient::ResetSignals()
{
    m_signals.Reset(m_requester);
}

// Leaves the signals alone on purpose: a cancel that came between ResetSignals and this call must
// still take effect.
void CRetrieveClient::StartRetrieval()
{
    m_lastErrorText.clear();
    m_announced = -1;
}

void CRetrieveClient::Cancel()
{
    // The cancel names the request by its Message ID, so MoveSeries must send with the same
    // constant.
    m_signals.Cancel(m_requester, kMoveMessageId);
}

void CRetrieveClient::Abort()
{
    m_signals.Abort(m_requester);
}

DicomResult CRetrieveClient::Connect(const QString& callingAe, const QString& calledAe, const QString& host, int port)
{
    return m_signals.Connect(m_requester, callingAe, calledAe, host, port);
}

DicomResult CRetrieveClient::MoveSeries(const QString& studyUid, const QString& seriesUid, const QString& destination)
{
    DcmDataset identifier;
    Put(identifier, DCM_QueryRetrieveLevel, "SERIES");
    Put(identifier, DCM_StudyInstanceUID, g_pDicomCRDefault->Encode(studyUid));
    Put(identifier, DCM_SeriesInstanceUID, g_pDicomCRDefault->Encode(seriesUid));
    DicomRequest request;
    request.kind = DicomRequest::Kind::Move;
    // The request points to the local dataset, which stays alive until this method returns.
    request.identifier = &identifier;
    request.moveDestination = g_pDicomCRDefault->Encode(destination);
    request.messageId = kMoveMessageId;
    const DicomResult sent = m_requester.Send(request);
    if (!sent.Ok()) {
        m_requester.Drop();
        return sent;
    }
    return ReadMoveResponses();
}

// A counter that is absent keeps its earlier value: after remaining 9 and completed 1, a response
// with only completed 2 leaves remaining at 9.
void CRetrieveClient::TakeCounters(const DicomCommand& command)
{
    if (command.remaining)
        m_counters.remaining = *command.remaining;
    if (command.completed)
        m_counters.completed = *command.completed;
    if (command.failed)
        m_counters.failed = *command.failed;
    if (command.warning)
        m_counters.warning = *command.warning;
}

void CRetrieveClient::TakeAnnouncement(const DicomCommand& command)
{
    // Without this return, a response with no counters would give 0 announced objects instead of
    // leaving -1 for unknown.
    if (!command.remaining && !command.completed && !command.warning)
        return;
    // Failed sub-operations are left out. Remaining 7, completed 2 and warning 1 give 10; a final
    // response with completed 9 and failed 1 gives 9, and the maximum keeps 10.
    const int announced = command.remaining.value_or(0) + command.completed.value_or(0) + command.warning.value_or(0);
    m_announced = std::max(m_announced, announced);
}

DicomResult CRetrieveClient::Finish(const DicomResult& result)
{
    if (m_requester.HasAssociation())
        m_requester.Release();
    return result;
}

DicomResult CRetrieveClient::ReadMoveResponses()
{
    for (;;) {
        DicomMessage message;
        const DicomResult read = m_requester.ReadResponse(message);
        if (read == kDicomAssociationClosed) {
            m_requester.Drop();
            return read;
        }
        if (read == kDicomStopped) {
            m_requester.Abort();
            return read;
        }
        if (read != kDicomDataReceived || !read.Status()) {
            // No response: whatever follows belongs to a request nobody waits for.
            m_requester.Abort();
            return DicomResult(kSubOperationsFailed, read.Reason());
        }
        const quint16 status = *read.Status();
        // Done before the pending test so that the final response counts too.
        TakeAnnouncement(message.command);
        const DicomResult final = DicomResult(status, read.Condition()).WithStatus(status);
        if (IsPending(status)) {
            TakeCounters(message.command);
            continue;
        }
        // Other final statuses leave the text empty, as StartRetrieval made it. The mask accepts
        // 0xC000 to 0xCFFF: 0xC123 & 0xF000 is 0xC000, and then up to 64 bytes of the station's
        // own comment are shown.
        if (status == kOutOfResourcesNumberOfMatches || status == kOutOfResourcesSubOperations)
            m_lastErrorText = LoadFetchwellString(IDS_OUT_OF_RESOURCE);
        else if (status == kMoveDestinationUnknown)
            m_lastErrorText = LoadFetchwellString(IDS_MOVE_DESTINATION_UNKNOWN);
        else if (status == kIdentifierDoesNotMatchSopClass)
            m_lastErrorText = LoadFetchwellString(IDS_SOP_CLASS_MISMATCH);
        else if ((status & 0xF000) == 0xC000)
            m_lastErrorText = m_repertoire->Decode(message.command.errorComment.left(64));
        return Finish(final);
    }
}

}  // namespace fetchwell
