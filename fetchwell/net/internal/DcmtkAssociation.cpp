/*
 * Serves the receiving side of one DICOM association, message by message. ReceiveCommand waits for
 * a command: a C-ECHO is answered on the spot, while a C-STORE request is checked, handed to the
 * caller and kept as the pending request. ReceiveDataSet then reads the data set that belongs to
 * that request, so it has to follow a ReceiveCommand that returned kDicomDataReceived. The caller
 * answers with SendStoreResponse, except where the data set was refused, which is answered here.
 * Timeouts, stops and protocol errors end in Abort; a release request leaves the association open
 * for AcknowledgeRelease.
 */
#include "DcmtkAssociation.h"

#include "DcmtkCondition.h"
#include "DcmtkListener.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/dcmnet/dul.h>

#include <cstring>
#include <string>

namespace fetchwell {

namespace {

// C-STORE statuses (PS3.4 B.2.3): refused, out of resources; error, cannot understand.
constexpr quint16 kStatusOutOfResources = 0xA700;
constexpr quint16 kStatusCannotUnderstand = 0xC000;

// What makes a C-STORE request unusable: no data set announced, no Affected SOP
// Instance UID, or one longer than a UID may be (64 characters); empty when it is usable.
std::string StoreRequestFault(const DicomCommand& command)
{
    const qsizetype uidLength = command.affectedSopInstanceUid.size();
    if (command.dataSetType == kNoDataSet)
        return "a C-STORE request that announces no data set";
    if (uidLength == 0)
        return "a C-STORE request without an Affected SOP Instance UID";
    // 64 characters and the terminating null just fill DCMTK's UID fields of 65 bytes. A longer
    // UID would be cut when SendStoreResponse copies it, and the response would name another
    // instance.
    if (uidLength > 64)
        return "a C-STORE request whose Affected SOP Instance UID has " + std::to_string(uidLength)
            + " characters, more than 64";
    return std::string();
}

}  // namespace

DcmtkAssociation::DcmtkAssociation(T_ASC_Association* association, const AssociationParameters& parameters,
                                   ReadInterrupter& interrupter)
    : m_association(association), m_parameters(parameters), m_interrupter(interrupter)
{
    // From here until Destroy calls Forget, the interrupter knows this association's socket.
    m_interrupter.Watch(SocketOf(m_association));
}

DcmtkAssociation::~DcmtkAssociation()
{
    Destroy();
}

void DcmtkAssociation::Destroy()
{
    if (!m_association)
        return;
    // Comes before the association is destroyed: once a socket is closed, the system may give its
    // number to another connection, which the interrupter must not touch.
    m_interrupter.Forget();
    DestroyAssociation(m_association);
}

DicomResult DcmtkAssociation::ReceiveCommand(DicomMessage& message)
{
    // One-second slices: each read looks at the stop flag at least once a second.
    for (int waited = 0; waited < m_parameters.receiveTimeoutSeconds; ++waited) {
        if (m_interrupter.Interrupted())
            return kDicomStopped;
        const CommandReading reading = m_commands.Read(m_association, 1);
        switch (reading.kind) {
        case CommandReading::kNothingYet:
            // Uses up one second of the timeout: with receiveTimeoutSeconds at 30, the thirtieth
            // read in a row that brings nothing leads to the abort below.
            continue;
        case CommandReading::kFailed:
            return EndWith(reading.condition);
        case CommandReading::kRefused:
            return RefuseCommand(reading.condition);
        case CommandReading::kCommand:
            return HandleCommand(reading, message);
        }
    }
    Abort();
    return DicomResult(kDicomReceiveTimeout,
                       QString::asprintf("No message within %d seconds", m_parameters.receiveTimeoutSeconds));
}

// Ends the association without any DIMSE response. Besides unreadable commands, it takes unusable
// C-STORE requests and protocol errors met while reading a data set.
DicomResult DcmtkAssociation::RefuseCommand(const OFCondition& why)
{
    Abort();
    return ResultOf(kDicomAbortedHere, why);
}

DicomResult DcmtkAssociation::HandleCommand(const CommandReading& reading, DicomMessage& message)
{
    const DicomCommand& command = reading.command;
    const bool withDataSet = command.dataSetType != kNoDataSet;
    // A C-ECHO that announces a data set does not match here and ends in the refusal below, like
    // any command that is not served.
    if (command.commandField == DIMSE_C_ECHO_RQ && !withDataSet) {
        T_DIMSE_C_EchoRQ echo;
        std::memset(&echo, 0, sizeof echo);
        echo.MessageID = command.messageId;
        OFStandard::strlcpy(echo.AffectedSOPClassUID, command.affectedSopClassUid.constData(),
                            sizeof echo.AffectedSOPClassUID);
        echo.DataSetType = DIMSE_DATASET_NULL;
        DIMSE_sendEchoResponse(m_association, reading.contextId, &echo, STATUS_Success, nullptr);
        return kDicomEchoAnswered;
    }
    if (command.commandField != DIMSE_C_STORE_RQ) {
        // Only storage and verification are offered; anything else is a peer out of turn.
        Abort();
        return DicomResult(kDicomAbortedHere,
                           QString::asprintf("DIMSE command 0x%04x refused: only C-STORE and C-ECHO are served",
                                             unsigned(command.commandField)));
    }
    // Checked before `message` and the pending request are filled, so a refused request leaves
    // both as they were.
    const std::string fault = StoreRequestFault(command);
    if (!fault.empty())
        return RefuseCommand(OFCondition(OFM_dcmnet, 0xFF03, OF_error, ("Command refused: " + fault).c_str()));
    message = MessageOf(m_association, reading);
    // Kept apart from the caller's copy: ReceiveDataSet takes the presentation context from it,
    // and Refuse answers from it, whatever the caller does with `message`.
    m_pendingRequest = MessageOf(m_association, reading);
    m_dataSetPending = true;
    return kDicomDataReceived;
}

DicomResult DcmtkAssociation::ReceiveDataSet(DicomMessage& message)
{
    // Cleared before the read, so that the request no longer counts as pending whichever way the
    // read ends.
    m_dataSetPending = false;
    const DataSetOutcome outcome =
        ReadDataSet(m_association, m_commands.Pdvs(), m_pendingRequest.presentationContextId,
                    m_parameters.receiveTimeoutSeconds, m_parameters.maxDataSetBytes, m_dataSetBytes, message);
    switch (outcome.reading) {
    case DataSetReading::kRead:
        return kDicomDataReceived;
    case DataSetReading::kTooLarge:
        // Both refusals by status answer the peer and do not abort; the outcomes further down end
        // the association or, on a release request, leave that to the caller.
        return Refuse(outcome.condition, kStatusOutOfResources);
    case DataSetReading::kRefused:
        // The whole object has arrived: the association can go on with the next one.
        return Refuse(outcome.condition, kStatusCannotUnderstand);
    case DataSetReading::kProtocolError:
        return RefuseCommand(outcome.condition);
    case DataSetReading::kTimedOut:
        Abort();
        return ResultOf(kDicomReceiveTimeout, outcome.condition);
    case DataSetReading::kNetwork:
        break;
    }
    return EndWith(outcome.condition);
}

DicomResult DcmtkAssociation::Refuse(const OFCondition& why, quint16 status)
{
    // A response that could not be sent outweighs the refusal: the caller then gets the send error
    // instead of kDicomDataSetRefused. Otherwise the result carries the status the peer was sent,
    // such as 0xA700 for a data set that is too large.
    const DicomResult answered = SendStoreResponse(m_pendingRequest, status);
    if (!answered.Ok())
        return answered;
    return ResultOf(kDicomDataSetRefused, why).WithStatus(status);
}

DicomResult DcmtkAssociation::EndWith(OFCondition condition)
{
    if (m_interrupter.Interrupted()) {
        // A stop cut the read short; DCMTK takes that for the peer's abort.
        Abort();
        return kDicomStopped;
    }
    // The association stays alive here, since the release has yet to be confirmed through
    // AcknowledgeRelease.
    if (condition == DUL_PEERREQUESTEDRELEASE)
        return kDicomReleaseRequest;
    if (condition == DUL_PEERABORTEDASSOCIATION) {
        // The peer has already ended the association, so no abort is sent back.
        Destroy();
        return ResultOf(kDicomAssociationAborted, condition);
    }
    // The peer's connection broke in the middle of a PDU, or DCMTK refused what came
    // (a PDU or command it cannot take): then this side ends the association.
    const quint32 code = m_interrupter.PeerHasGone() ? kDicomConnectionReset : kDicomAbortedHere;
    // Must come after the choice of the code above: Abort ends in Destroy, which makes the
    // interrupter forget the socket it was asked about.
    Abort();
    return ResultOf(code, condition);
}

DicomResult DcmtkAssociation::SendStoreResponse(const DicomMessage& request, quint16 status)
{
    if (!m_association)
        return kDicomNoAssociation;
    T_DIMSE_Message response;
    // Zeroes the whole message, so that fields not set below do not go out with stray values.
    std::memset(&response, 0, sizeof response);
    response.CommandField = DIMSE_C_STORE_RSP;
    T_DIMSE_C_StoreRSP& store = response.msg.CStoreRSP;
    store.MessageIDBeingRespondedTo = request.command.messageId;
    OFStandard::strlcpy(store.AffectedSOPClassUID, request.command.affectedSopClassUid.constData(),
                        sizeof store.AffectedSOPClassUID);
    OFStandard::strlcpy(store.AffectedSOPInstanceUID, request.command.affectedSopInstanceUid.constData(),
                        sizeof store.AffectedSOPInstanceUID);
    store.DimseStatus = status;
    store.DataSetType = DIMSE_DATASET_NULL;
    // Marks the two optional UIDs as present; DCMTK leaves them out of the encoded response
    // without these flags.
    store.opts = O_STORE_AFFECTEDSOPCLASSUID | O_STORE_AFFECTEDSOPINSTANCEUID;
    // The response goes out on the presentation context the request came in on. The null arguments
    // match DIMSE_DATASET_NULL: no data set follows.
    const OFCondition result = DIMSE_sendMessageUsingMemoryData(m_association, request.presentationContextId,
                                                                &response, nullptr, nullptr, nullptr, nullptr);
    return result.good() ? DicomResult() : ResultOf(kDicomSendFailed, result);
}

DicomResult DcmtkAssociation::AcknowledgeRelease()
{
    if (!m_association)
        return kDicomNoAssociation;
    const OFCondition result = ASC_acknowledgeRelease(m_association);
    // Runs whether or not the confirmation could be sent; the result was taken beforehand and
    // still reports a failure.
    Destroy();
    return result.good() ? DicomResult() : ResultOf(kDicomSendFailed, result);
}

void DcmtkAssociation::Abort()
{
    if (!m_association)
        return;
    // The interrupter has its turn while it still knows the socket, and Destroy comes last because
    // both steps before it need the association.
    m_interrupter.AbortIfInterrupted();
    AbortWithoutWaiting(m_association);
    Destroy();
}

}  // namespace fetchwell
