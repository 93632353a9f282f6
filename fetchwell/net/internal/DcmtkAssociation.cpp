#include "DcmtkAssociation.h"

#include "DcmtkCondition.h"
#include "DcmtkDataSetReceiver.h"
#include "DcmtkListener.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/dcmnet/dul.h>

#include <cstring>

namespace fetchwell {

DcmtkAssociation::DcmtkAssociation(T_ASC_Association* association, const AssociationParameters& parameters)
    : m_association(association), m_parameters(parameters)
{
}

DcmtkAssociation::~DcmtkAssociation()
{
    DestroyAssociation(m_association);
}

QByteArray DcmtkAssociation::AbstractSyntaxOf(T_ASC_PresentationContextID contextId,
                                              E_TransferSyntax* transferSyntax) const
{
    T_ASC_PresentationContext context;
    if (ASC_findAcceptedPresentationContext(m_association->params, contextId, &context).bad())
        return QByteArray();
    if (transferSyntax)
        *transferSyntax = DcmXfer(context.acceptedTransferSyntax).getXfer();
    return QByteArray(context.abstractSyntax);
}

DicomResult DcmtkAssociation::ReceiveCommand(const std::atomic<bool>& stop, DicomMessage& message)
{
    // One-second slices: DIMSE time-outs count whole seconds.
    for (int waited = 0; waited < m_parameters.receiveTimeoutSeconds; ++waited) {
        if (stop.load())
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
        return DicomResult(kDicomConnectionReset,
                           QString::asprintf("Unexpected DIMSE command 0x%04x", unsigned(dimse.CommandField)));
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
    message.abstractSyntax = AbstractSyntaxOf(contextId, &message.transferSyntax);
    m_dataSetPending = request.DataSetType != DIMSE_DATASET_NULL;
    m_pendingContext = contextId;
    return kDicomDataReceived;
}

DicomResult DcmtkAssociation::ReceiveDataSet(DicomMessage& message)
{
    m_dataSetPending = false;
    T_ASC_PresentationContextID contextId = m_pendingContext;
    const OFCondition received =
        ReceiveDataSetBytes(m_association, m_parameters.receiveTimeoutSeconds, contextId, m_dataSetBytes);
    if (received.bad()) {
        if (received == DIMSE_NODATAAVAILABLE) {
            Abort();
            return ResultOf(kDicomReceiveTimeout, received);
        }
        return EndWith(received);
    }
    message = DicomMessage();
    message.presentationContextId = contextId;
    message.abstractSyntax = AbstractSyntaxOf(contextId, &message.transferSyntax);
    const OFCondition parsed = ParseDataSet(m_dataSetBytes, message.transferSyntax, message.dataset);
    if (parsed.bad()) {
        // What cannot be read safely ends the association; the acceptor listens on.
        Abort();
        return ResultOf(kDicomConnectionReset, parsed);
    }
    return kDicomDataReceived;
}

DicomResult DcmtkAssociation::EndWith(OFCondition condition)
{
    if (condition == DUL_PEERREQUESTEDRELEASE)
        return kDicomReleaseRequest;
    if (condition == DUL_PEERABORTEDASSOCIATION) {
        DestroyAssociation(m_association);
        return ResultOf(kDicomAssociationAborted, condition);
    }
    Abort();
    return ResultOf(kDicomConnectionReset, condition);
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
    DestroyAssociation(m_association);
    return result.good() ? DicomResult() : ResultOf(kDicomSendFailed, result);
}

void DcmtkAssociation::Abort()
{
    if (!m_association)
        return;
    ASC_abortAssociation(m_association);
    DestroyAssociation(m_association);
}

}  // namespace fetchwell
