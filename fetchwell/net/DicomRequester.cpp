#include "fetchwell/net/DicomRequester.h"

#include "fetchwell/net/AeTitle.h"

#include "DcmtkCondition.h"
#include "DcmtkNegotiation.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dcmtrans.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/ofstd/ofstd.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace fetchwell {

namespace {

// Read slices: a waiting read looks at the stop flag at least once a second.
constexpr int kSliceSeconds = 1;

// DCMTK keeps a connection's socket to its subclasses; naming it through one is the
// one way to reach it for the options of this association alone.
struct SocketOf : DcmTransportConnection {
    static DcmNativeSocketType Get(DcmTransportConnection* connection)
    {
        return (connection->*(&SocketOf::getSocket))();
    }
};

void TuneSocket(T_ASC_Association* association, int receiveTimeoutSeconds, int sendTimeoutSeconds)
{
    DcmTransportConnection* connection = DUL_getTransportConnection(association->DULassociation);
    if (!connection)
        return;
    const int socket = SocketOf::Get(connection);
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval receive{};
    receive.tv_sec = receiveTimeoutSeconds;
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive);
    timeval send{};
    send.tv_sec = sendTimeoutSeconds;
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send);
}

DicomResult InvalidAeTitle(const char* which, const QString& aeTitle)
{
    return DicomResult(kDicomConnectFailed,
                       QStringLiteral("%1 AE title \"%2\" is not a valid AE title").arg(which, aeTitle));
}

// The rejection's source and reason, when the peer rejected the association.
QString RejectionText(T_ASC_Parameters* parameters)
{
    T_ASC_RejectParameters reject;
    if (ASC_getRejectParameters(parameters, &reject).bad())
        return QString();
    OFString text;
    ASC_printRejectParameters(text, &reject);
    return QString::fromLocal8Bit(text.c_str()).simplified();
}

struct ResponseFields {
    bool isResponse = false;
    quint16 messageId = 0;
    quint16 status = 0;
    bool hasDataSet = false;
    const char* sopClass = "";
};

template <typename Response>
ResponseFields FieldsOfResponse(const Response& response)
{
    return {true, response.MessageIDBeingRespondedTo, response.DimseStatus,
            response.DataSetType != DIMSE_DATASET_NULL, response.AffectedSOPClassUID};
}

ResponseFields FieldsOf(const T_DIMSE_Message& dimse)
{
    switch (dimse.CommandField) {
    case DIMSE_C_ECHO_RSP:
        return FieldsOfResponse(dimse.msg.CEchoRSP);
    case DIMSE_C_FIND_RSP:
        return FieldsOfResponse(dimse.msg.CFindRSP);
    case DIMSE_C_MOVE_RSP:
        return FieldsOfResponse(dimse.msg.CMoveRSP);
    default:
        return {};
    }
}

}  // namespace

struct DicomRequester::Private {
    RequesterService service;
    T_ASC_Network* network = nullptr;
    T_ASC_Association* association = nullptr;
    T_ASC_PresentationContextID contextId = 0;
    QList<PresentationContextResult> contexts;
    DIC_US nextMessageId = 1;
    std::atomic<bool> stop{false};

    void Forget()
    {
        if (association)
            ASC_destroyAssociation(&association);
        association = nullptr;
        contextId = 0;
    }
    DicomResult ReceiveDataSet(DicomMessage& message);
    void Describe(T_ASC_PresentationContextID id, DicomMessage& message) const;
};

DicomRequester::DicomRequester(const RequesterService& service) : d(std::make_unique<Private>())
{
    d->service = service;
    d->service.maxPduLength = std::clamp(service.maxPduLength, int(ASC_MINIMUMPDUSIZE), int(ASC_MAXIMUMPDUSIZE));
}

DicomRequester::~DicomRequester()
{
    Drop();
    if (d->network)
        ASC_dropNetwork(&d->network);
}

bool DicomRequester::HasAssociation() const
{
    return d->association != nullptr;
}

QList<PresentationContextResult> DicomRequester::NegotiatedContexts() const
{
    return d->contexts;
}

DicomResult DicomRequester::Connect(const QString& callingAe, const QString& calledAe, const QString& host, int port)
{
    if (d->association)
        return kDicomOk;
    if (!IsValidAeTitle(callingAe))
        return InvalidAeTitle("Calling", callingAe);
    if (!IsValidAeTitle(calledAe))
        return InvalidAeTitle("Called", calledAe);
    d->contexts.clear();
    if (!d->network) {
        // The acceptor wait of a requester's network is never used.
        const OFCondition result =
            ASC_initializeNetwork(NET_REQUESTOR, 0, d->service.receiveTimeoutSeconds, &d->network);
        if (result.bad()) {
            d->network = nullptr;
            return ResultOf(kDicomConnectFailed, result);
        }
    }
    T_ASC_Parameters* parameters = nullptr;
    OFCondition result = ASC_createAssociationParameters(&parameters, d->service.maxPduLength);
    if (result.bad())
        return ResultOf(kDicomConnectFailed, result);
    ASC_setAPTitles(parameters, callingAe.toLatin1().constData(), calledAe.toLatin1().constData(), nullptr);
    const QByteArray peer = QStringLiteral("%1:%2").arg(host).arg(port).toLatin1();
    ASC_setPresentationAddresses(parameters, OFStandard::getHostName().c_str(), peer.constData());
    std::vector<const char*> syntaxes;
    for (const QByteArray& syntax : d->service.transferSyntaxes)
        syntaxes.push_back(syntax.constData());
    ASC_addPresentationContext(parameters, 1, d->service.abstractSyntax.constData(), syntaxes.data(),
                               int(syntaxes.size()));

    d->stop.store(false);
    result = ASC_requestAssociation(d->network, parameters, &d->association, nullptr, nullptr, DUL_NOBLOCK,
                                    d->service.receiveTimeoutSeconds);
    if (result.bad()) {
        DicomResult failed = ResultOf(kDicomConnectFailed, result);
        if (result == DUL_ASSOCIATIONREJECTED)
            failed =
                DicomResult(kDicomConnectFailed, failed.Condition() + QStringLiteral(": ") + RejectionText(parameters));
        if (d->association)
            ASC_dropAssociation(d->association);
        else
            ASC_destroyAssociationParameters(&parameters);
        d->Forget();
        return failed;
    }
    TuneSocket(d->association, d->service.receiveTimeoutSeconds, d->service.sendTimeoutSeconds);
    d->contexts = NegotiatedContextResults(d->association);
    d->contextId = ASC_findAcceptedPresentationContextID(d->association, d->service.abstractSyntax.constData());
    if (d->contextId == 0) {
        Drop();
        return DicomResult(kDicomServiceNotAvailable, QStringLiteral("The peer accepted no presentation context for %1")
                                                          .arg(QString::fromLatin1(d->service.abstractSyntax)));
    }
    return kDicomOk;
}

DicomResult DicomRequester::Send(const DicomRequest& request)
{
    if (!d->association)
        return kDicomNoAssociation;
    T_DIMSE_Message dimse{};
    const DIC_US messageId = d->nextMessageId++;
    const char* sopClass = d->service.abstractSyntax.constData();
    switch (request.kind) {
    case DicomRequest::Kind::Echo:
        dimse.CommandField = DIMSE_C_ECHO_RQ;
        dimse.msg.CEchoRQ.MessageID = messageId;
        OFStandard::strlcpy(dimse.msg.CEchoRQ.AffectedSOPClassUID, sopClass,
                            sizeof dimse.msg.CEchoRQ.AffectedSOPClassUID);
        dimse.msg.CEchoRQ.DataSetType = DIMSE_DATASET_NULL;
        break;
    case DicomRequest::Kind::Find:
        dimse.CommandField = DIMSE_C_FIND_RQ;
        dimse.msg.CFindRQ.MessageID = messageId;
        OFStandard::strlcpy(dimse.msg.CFindRQ.AffectedSOPClassUID, sopClass,
                            sizeof dimse.msg.CFindRQ.AffectedSOPClassUID);
        dimse.msg.CFindRQ.Priority = DIMSE_PRIORITY_MEDIUM;
        dimse.msg.CFindRQ.DataSetType = DIMSE_DATASET_PRESENT;
        break;
    case DicomRequest::Kind::Move:
        dimse.CommandField = DIMSE_C_MOVE_RQ;
        dimse.msg.CMoveRQ.MessageID = messageId;
        OFStandard::strlcpy(dimse.msg.CMoveRQ.AffectedSOPClassUID, sopClass,
                            sizeof dimse.msg.CMoveRQ.AffectedSOPClassUID);
        dimse.msg.CMoveRQ.Priority = DIMSE_PRIORITY_MEDIUM;
        dimse.msg.CMoveRQ.DataSetType = DIMSE_DATASET_PRESENT;
        OFStandard::strlcpy(dimse.msg.CMoveRQ.MoveDestination, request.moveDestination.constData(),
                            sizeof dimse.msg.CMoveRQ.MoveDestination);
        break;
    }
    if (request.kind != DicomRequest::Kind::Echo && !request.identifier)
        return DicomResult(kDicomSendFailed, QStringLiteral("The request has no identifier"));
    const OFCondition result = DIMSE_sendMessageUsingMemoryData(d->association, d->contextId, &dimse, nullptr,
                                                                request.identifier, nullptr, nullptr);
    return result.good() ? DicomResult(kDicomOk) : ResultOf(kDicomSendFailed, result);
}

void DicomRequester::Private::Describe(T_ASC_PresentationContextID id, DicomMessage& message) const
{
    message.presentationContextId = id;
    T_ASC_PresentationContext context;
    if (ASC_findAcceptedPresentationContext(association->params, id, &context).good()) {
        message.abstractSyntax = QByteArray(context.abstractSyntax);
        message.transferSyntax = DcmXfer(context.acceptedTransferSyntax).getXfer();
    }
}

DicomResult DicomRequester::Private::ReceiveDataSet(DicomMessage& message)
{
    T_ASC_PresentationContextID id = 0;
    DcmDataset* dataset = nullptr;
    const OFCondition result = DIMSE_receiveDataSetInMemory(
        association, DIMSE_NONBLOCKING, service.receiveTimeoutSeconds, &id, &dataset, nullptr, nullptr);
    if (result.bad()) {
        delete dataset;
        return ResultOf(result == DIMSE_NODATAAVAILABLE ? kDicomReceiveTimeout : kDicomConnectionReset, result);
    }
    message.dataset.reset(dataset);
    return kDicomOk;
}

DicomResult DicomRequester::ReadResponse(DicomMessage& message)
{
    if (!d->association)
        return kDicomNoAssociationObject;
    for (int waited = 0;; waited += kSliceSeconds) {
        if (d->stop.load())
            return kDicomStopped;
        T_ASC_PresentationContextID id = 0;
        T_DIMSE_Message dimse{};
        DcmDataset* statusDetail = nullptr;
        const OFCondition result =
            DIMSE_receiveCommand(d->association, DIMSE_NONBLOCKING, kSliceSeconds, &id, &dimse, &statusDetail);
        delete statusDetail;
        if (result == DIMSE_NODATAAVAILABLE) {
            if (waited + kSliceSeconds >= d->service.receiveTimeoutSeconds)
                return ResultOf(kDicomReceiveTimeout, result);
            continue;
        }
        if (result == DUL_PEERREQUESTEDRELEASE || result == DUL_PEERABORTEDASSOCIATION || result == DUL_NETWORKCLOSED)
            return ResultOf(kDicomAssociationClosed, result);
        if (result.bad())
            return ResultOf(kDicomConnectionReset, result);
        const ResponseFields fields = FieldsOf(dimse);
        message = DicomMessage();
        message.hasCommand = true;
        message.command.commandField = quint16(dimse.CommandField);
        message.command.messageId = fields.messageId;
        message.command.affectedSopClassUid = QByteArray(fields.sopClass);
        message.command.dataSetType = fields.hasDataSet ? 0x0000 : kNoDataSet;
        d->Describe(id, message);
        if (fields.hasDataSet) {
            const DicomResult dataSet = d->ReceiveDataSet(message);
            if (!dataSet.Ok())
                return dataSet;
        }
        if (!fields.isResponse)
            return DicomResult(kDicomDataReceived, QStringLiteral("The peer sent a message that is not a response"));
        return DicomResult(kDicomDataReceived).WithStatus(fields.status);
    }
}

DicomResult DicomRequester::Release()
{
    if (!d->association)
        return kDicomNoAssociation;
    const OFCondition result = ASC_releaseAssociation(d->association);
    ASC_dropAssociation(d->association);
    d->Forget();
    return result.good() ? DicomResult(kDicomOk) : ResultOf(kDicomConnectionReset, result);
}

void DicomRequester::Drop()
{
    if (!d->association)
        return;
    ASC_dropAssociation(d->association);
    d->Forget();
}

void DicomRequester::Abort()
{
    if (!d->association)
        return;
    ASC_abortAssociation(d->association);
    ASC_dropAssociation(d->association);
    d->Forget();
}

void DicomRequester::Stop()
{
    d->stop.store(true);
}

DicomResult EchoNode(const QString& host, const QString& callingAe, int port, const QString& calledAe)
{
    DicomRequester requester(EchoService());
    DicomResult result = requester.Connect(callingAe, calledAe, host, port);
    if (!result.Ok())
        return result;
    result = requester.Send(DicomRequest{});
    if (result.Ok()) {
        DicomMessage response;
        result = requester.ReadResponse(response);
        if (result == kDicomDataReceived && !result.Status())
            result = DicomResult(kDicomServiceNotAvailable, result.Condition());
        else if (result == kDicomDataReceived)
            result = DicomResult(*result.Status() == 0 ? quint32(kDicomOk) : quint32(*result.Status()))
                         .WithStatus(*result.Status());
    }
    requester.Release();
    return result;
}

}  // namespace fetchwell
