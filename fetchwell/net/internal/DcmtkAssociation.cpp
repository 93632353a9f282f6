#include "DcmtkAssociation.h"

#include "DcmtkCondition.h"
#include "DcmtkListener.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/dcmnet/dul.h>

#include <cstring>

namespace fetchwell {

namespace {

// C-STORE status: refused, out of resources (PS3.4 B.2.3).
constexpr quint16 kStatusOutOfResources = 0xA700;

}  // namespace

DcmtkAssociation::DcmtkAssociation(T_ASC_Association* association, const AssociationParameters& parameters,
                                   ReadInterrupter& interrupter)
    : m_association(association), m_parameters(parameters), m_interrupter(interrupter)
{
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
    m_interrupter.Forget();
    DestroyAssociation(m_association);
}

DicomResult DcmtkAssociation::ReceiveCommand(DicomMessage& message)
{
    // One-second slices: DIMSE time-outs count whole seconds.
    for (int waited = 0; waited < m_parameters.receiveTimeoutSeconds; ++waited) {
        if (m_interrupter.Interrupted())
            return kDicomStopped;
        T_ASC_PresentationContextID contextId = 0;
        T_DIMSE_Message dimse;
        std::memset(&dimse, 0, sizeof dimse);
        DcmDataset* statusDetail = nullptr;
        const OFCondition result =
            DIMSE_receiveCommand(m_association, DIMSE_NONBLOCKING, 1, &contextId, &dimse, &statusDetail);
        delete statusDetail;
        if (result == DIMSE_NODATAAVAILABLE)
            continue;
        if (result.bad())
            return EndWith(result);
        return HandleCommand(contextId, dimse, message);
    }
    Abort();
    return DicomResult(kDicomReceiveTimeout,
                       QString::asprintf("No message within %d seconds", m_parameters.receiveTimeoutSeconds));
}

DicomResult DcmtkAssociation::HandleCommand(T_ASC_PresentationContextID contextId, T_DIMSE_Message& dimse,
                                            DicomMessage& message)
{
    if (dimse.CommandField == DIMSE_C_ECHO_RQ) {
        DIMSE_sendEchoResponse(m_association, contextId, &dimse.msg.CEchoRQ, STATUS_Success, nullptr);
        return kDicomEchoAnswered;
    }
    if (dimse.CommandField != DIMSE_C_STORE_RQ) {
        // Only storage and verification are offered; anything else is a peer out of turn.
        Abort();
        return DicomResult(kDicomAbortedHere,
                           QString::asprintf("DIMSE command 0x%04x refused: only C-STORE and C-ECHO are served",
                                             unsigned(dimse.CommandField)));
    }
    const T_DIMSE_C_StoreRQ& request = dimse.msg.CStoreRQ;
    message = DicomMessage();
    message.hasCommand = true;
    message.command.commandField = quint16(dimse.CommandField);
    message.command.messageId = request.MessageID;
    message.command.affectedSopClassUid = request.AffectedSOPClassUID;
    message.command.affectedSopInstanceUid = request.AffectedSOPInstanceUID;
    message.command.dataSetType = request.DataSetType == DIMSE_DATASET_NULL ? kNoDataSet : 0x0000;
    message.presentationContextId = contextId;
    message.abstractSyntax = AbstractSyntaxOf(m_association, contextId, &message.transferSyntax);
    m_dataSetPending = request.DataSetType != DIMSE_DATASET_NULL;
    m_pendingRequest = DicomMessage();
    m_pendingRequest.hasCommand = true;
    m_pendingRequest.command = message.command;
    m_pendingRequest.presentationContextId = contextId;
    return kDicomDataReceived;
}

DicomResult DcmtkAssociation::ReceiveDataSet(DicomMessage& message)
{
    m_dataSetPending = false;
    const DataSetOutcome outcome = ReadDataSet(m_association, m_parameters.receiveTimeoutSeconds,
                                               m_parameters.maxDataSetBytes, m_dataSetBytes, message);
    switch (outcome.reading) {
    case DataSetReading::kRead:
        return kDicomDataReceived;
    case DataSetReading::kTooLarge: {
        const DicomResult answered = SendStoreResponse(m_pendingRequest, kStatusOutOfResources);
        if (!answered.Ok())
            return answered;
        return ResultOf(kDicomDataSetRefused, outcome.condition).WithStatus(kStatusOutOfResources);
    }
    case DataSetReading::kTimedOut:
        Abort();
        return ResultOf(kDicomReceiveTimeout, outcome.condition);
    case DataSetReading::kRefused:
        // What cannot be read safely ends the association; the acceptor listens on.
        Abort();
        return ResultOf(kDicomAbortedHere, outcome.condition);
    case DataSetReading::kNetwork:
        break;
    }
    return EndWith(outcome.condition);
}

DicomResult DcmtkAssociation::EndWith(OFCondition condition)
{
    if (m_interrupter.Interrupted()) {
        // A stop cut the read short; DCMTK takes that for the peer's abort.
        Abort();
        return kDicomStopped;
    }
    if (condition == DUL_PEERREQUESTEDRELEASE)
        return kDicomReleaseRequest;
    if (condition == DUL_PEERABORTEDASSOCIATION) {
        Destroy();
        return ResultOf(kDicomAssociationAborted, condition);
    }
    // The peer's connection broke in the middle of a PDU, or DCMTK refused what came
    // (a PDU or command it cannot take): then this side ends the association.
    const quint32 code = m_interrupter.PeerHasGone() ? kDicomConnectionReset : kDicomAbortedHere;
    Abort();
    return ResultOf(code, condition);
}

DicomResult DcmtkAssociation::SendStoreResponse(const DicomMessage& request, quint16 status)
{
    if (!m_association)
        return kDicomNoAssociation;
    T_DIMSE_Message response;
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
    store.opts = O_STORE_AFFECTEDSOPCLASSUID | O_STORE_AFFECTEDSOPINSTANCEUID;
    const OFCondition result = DIMSE_sendMessageUsingMemoryData(m_association, request.presentationContextId,
                                                                &response, nullptr, nullptr, nullptr, nullptr);
    return result.good() ? DicomResult() : ResultOf(kDicomSendFailed, result);
}

DicomResult DcmtkAssociation::AcknowledgeRelease()
{
    if (!m_association)
        return kDicomNoAssociation;
    const OFCondition result = ASC_acknowledgeRelease(m_association);
    Destroy();
    return result.good() ? DicomResult() : ResultOf(kDicomSendFailed, result);
}

void DcmtkAssociation::Abort()
{
    if (!m_association)
        return;
    m_interrupter.AbortIfInterrupted();
    AbortWithoutWaiting(m_association);
    Destroy();
}

}  // namespace fetchwell
