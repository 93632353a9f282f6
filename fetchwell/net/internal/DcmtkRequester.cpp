/*
 * Runs one association at a time as the requesting side: it connects, sends requests, reads their
 * responses and ends the association. Connect makes the TCP connection itself, hands it to DCMTK
 * and keeps the ID of the accepted context, on which Send and SendCancel then write. ReadResponse
 * waits in short slices, and between them it looks at the stop flag and at a cancel left by
 * RequestCancel. Whichever way an association ends here, Forget clears the state tied to it, while
 * the network stays for the next Connect.
 */
#include "DcmtkRequester.h"

#include "DcmtkCondition.h"
#include "DcmtkNegotiation.h"
#include "PeerConnect.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/ofstd/ofstd.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace fetchwell {

namespace {

// Read slices: a waiting read looks at the stop flag at least once a second.
constexpr int kSliceSeconds = 1;

// The rejection's source and reason, when the peer rejected the association.
QString RejectionText(T_ASC_Parameters* parameters)
{
    T_ASC_RejectParameters reject;
    // Must run while the parameters still exist; RequestAssociation calls it before it frees them.
    if (ASC_getRejectParameters(parameters, &reject).bad())
        return QString();
    OFString text;
    ASC_printRejectParameters(text, &reject);
    // The printed text runs over several lines; simplified() folds it into one for the result's
    // message.
    return QString::fromLocal8Bit(text.c_str()).simplified();
}

// The fields every request of the service carries.
template <typename Request>
void FillRequest(Request& request, DIC_US messageId, const char* sopClass, bool withDataSet)
{
    request.MessageID = messageId;
    // Copies at most what the field holds and always ends it with a null byte, so an overlong UID
    // is cut instead of overrunning the message.
    OFStandard::strlcpy(request.AffectedSOPClassUID, sopClass, sizeof request.AffectedSOPClassUID);
    request.DataSetType = withDataSet ? DIMSE_DATASET_PRESENT : DIMSE_DATASET_NULL;
}

}  // namespace

DcmtkRequester::DcmtkRequester(const RequesterService& service) : m_service(service)
{
    // A length outside DCMTK's limits is moved to the nearer limit instead of making Connect fail.
    m_service.maxPduLength = std::clamp(service.maxPduLength, int(ASC_MINIMUMPDUSIZE), int(ASC_MAXIMUMPDUSIZE));
}

DcmtkRequester::~DcmtkRequester()
{
    // The association goes first, because it was made on the network that is dropped next.
    Drop();
    if (m_network)
        ASC_dropNetwork(&m_network);
}

// Clears what belongs to the association, with its parameters. m_contexts is left alone, so the
// negotiated results can still be read after the association has ended; the next Connect that
// starts a new one clears them.
void DcmtkRequester::Forget()
{
    m_stop.Forget();
    m_commands.Forget();
    if (m_association)
        ASC_destroyAssociation(&m_association);
    m_association = nullptr;
    m_contextId = 0;
}

DicomResult DcmtkRequester::Connect(const QString& callingAe, const QString& calledAe, const QString& host, int port)
{
    // A cancel belongs to the operation that was running when it was asked for.
    m_cancelFor.store(-1);
    // An open association is kept as it is: the titles, host and port passed in are not compared
    // with those it was made with.
    if (m_association)
        return kDicomOk;
    m_contexts.clear();
    if (!m_network) {
        // The acceptor wait of a requester's network is never used.
        const OFCondition result =
            ASC_initializeNetwork(NET_REQUESTOR, 0, m_service.receiveTimeoutSeconds, &m_network);
        if (result.bad()) {
            // Leaves no half-made network behind, so the next Connect tries again.
            m_network = nullptr;
            return ResultOf(kDicomConnectFailed, result);
        }
        // The 0 keeps ownership of the layer here: it is a member of this object, and DCMTK must
        // not delete it.
        ASC_setTransportLayer(m_network, &m_transport, 0);
    }
    const DicomResult associated = Associate(callingAe, calledAe, host, port);
    if (!associated.Ok())
        return associated;
    TuneSocket(m_association, m_service.receiveTimeoutSeconds, m_service.sendTimeoutSeconds);
    // If a stop came after the association was made but before this line, Watch shuts the reading
    // side at once, so the stop is not lost.
    m_stop.Watch(SocketOf(m_association));
    // Copied before the check below can drop the association, so the caller can still see how the
    // peer answered.
    m_contexts = NegotiatedContextResults(m_association);
    m_contextId = ASC_findAcceptedPresentationContextID(m_association, m_service.abstractSyntax.constData());
    // Presentation context IDs are odd numbers from 1 to 255, so 0 can only mean that none was
    // accepted.
    if (m_contextId == 0) {
        Drop();
        return DicomResult(kDicomServiceNotAvailable, QStringLiteral("The peer accepted no presentation context for %1")
                                                          .arg(QString::fromLatin1(m_service.abstractSyntax)));
    }
    return CheckAcceptedSyntax();
}

// The TCP connection is made here, where the stop ends its wait, and handed to DCMTK
// for the A-ASSOCIATE exchange (HandedConnection.h). A stop that came before goes no
// further. The loopback port is opened only once the peer answered, for the moment
// DCMTK connects to it.
DicomResult DcmtkRequester::Associate(const QString& callingAe, const QString& calledAe, const QString& host,
                                      int port)
{
    if (m_stop.Interrupted())
        return kDicomStopped;
    const PeerConnect peer = ConnectUnlessStopped(host.toLatin1().constData(), port, m_stop);
    if (peer.stopped)
        return kDicomStopped;
    if (peer.socket < 0)
        return ResultOf(kDicomConnectFailed, peer.condition);
    LoopbackRendezvous rendezvous(m_stop);
    // The transport now holds a pointer to the local rendezvous, so both ways out from here call
    // HandOver(-1) to withdraw it before the rendezvous is destroyed.
    m_transport.HandOver(peer.socket, &rendezvous);
    if (!rendezvous.Listening()) {
        m_transport.HandOver(-1);
        return ResultOf(kDicomConnectFailed, rendezvous.Failure());
    }
    const DicomResult requested = RequestAssociation(callingAe, calledAe, rendezvous.Address());
    m_transport.HandOver(-1);
    return requested;
}

// The A-ASSOCIATE exchange on the connection handed over; DCMTK reaches it at `address`.
DicomResult DcmtkRequester::RequestAssociation(const QString& callingAe, const QString& calledAe,
                                               const QByteArray& address)
{
    T_ASC_Parameters* parameters = nullptr;
    OFCondition result = ASC_createAssociationParameters(&parameters, m_service.maxPduLength);
    if (result.bad())
        return ResultOf(kDicomConnectFailed, result);
    ASC_setAPTitles(parameters, callingAe.toLatin1().constData(), calledAe.toLatin1().constData(), nullptr);
    ASC_setPresentationAddresses(parameters, OFStandard::getHostName().c_str(), address.constData());
    std::vector<const char*> syntaxes;
    // The array holds bare pointers into m_service's byte arrays, which must not change before the
    // context has been added.
    for (const QByteArray& syntax : m_service.transferSyntaxes)
        syntaxes.push_back(syntax.constData());
    // One context is proposed, under ID 1, with all the service's transfer syntaxes as
    // alternatives.
    ASC_addPresentationContext(parameters, 1, m_service.abstractSyntax.constData(), syntaxes.data(),
                               int(syntaxes.size()));

    // DUL_NOBLOCK makes the time-out count; in blocking mode DCMTK would wait for the answer
    // without a limit.
    result = ASC_requestAssociation(m_network, parameters, &m_association, nullptr, nullptr, DUL_NOBLOCK,
                                    m_service.receiveTimeoutSeconds);
    if (result.good())
        return kDicomOk;
    // A stop shows up in DCMTK as some network error, so the flag decides what is reported. A
    // rejection is an answer from the peer and is reported as a failed connect even if a stop came
    // too.
    DicomResult failed = m_stop.Interrupted() ? DicomResult(kDicomStopped) : ResultOf(kDicomConnectFailed, result);
    if (result == DUL_ASSOCIATIONREJECTED)
        failed = DicomResult(kDicomConnectFailed, failed.Condition() + QStringLiteral(": ") + RejectionText(parameters));
    // Once DCMTK has created the association it owns the parameters, and Forget frees both;
    // otherwise they are still ours to free. Freeing them in both places would be a double free.
    if (m_association)
        ASC_dropAssociation(m_association);
    else
        ASC_destroyAssociationParameters(&parameters);
    Forget();
    return failed;
}

// DCMTK takes whatever transfer syntax the peer names for the context. Responses are
// read in it, and only the proposed ones are read as the nesting scan reads them (a
// peer that names another one could nest a response deep below what the scan sees).
DicomResult DcmtkRequester::CheckAcceptedSyntax()
{
    T_ASC_PresentationContext context;
    if (ASC_findAcceptedPresentationContext(m_association->params, m_contextId, &context).good()
        && m_service.transferSyntaxes.contains(QByteArray(context.acceptedTransferSyntax)))
        return kDicomOk;
    const QString reason = QStringLiteral("The peer accepted %1 in transfer syntax %2, which was not proposed; "
                                          "the association was aborted")
                               .arg(QString::fromLatin1(m_service.abstractSyntax),
                                    QString::fromLatin1(context.acceptedTransferSyntax));
    Abort();
    return DicomResult(kDicomAbortedHere, reason);
}

DicomResult DcmtkRequester::Send(const DicomRequest& request)
{
    if (!m_association)
        return kDicomNoAssociation;
    T_DIMSE_Message dimse{};
    // Message ID 0 asks for the next number of our own; an ID given by the caller does not move
    // the counter. Requests with 0, 7 and 0 go out as 1, 7 and 2.
    const DIC_US messageId = request.messageId != 0 ? request.messageId : m_nextMessageId++;
    const char* sopClass = m_service.abstractSyntax.constData();
    switch (request.kind) {
    case DicomRequest::Kind::Echo:
        dimse.CommandField = DIMSE_C_ECHO_RQ;
        FillRequest(dimse.msg.CEchoRQ, messageId, sopClass, false);
        break;
    case DicomRequest::Kind::Find:
        dimse.CommandField = DIMSE_C_FIND_RQ;
        FillRequest(dimse.msg.CFindRQ, messageId, sopClass, true);
        dimse.msg.CFindRQ.Priority = DIMSE_PRIORITY_MEDIUM;
        break;
    case DicomRequest::Kind::Move:
        dimse.CommandField = DIMSE_C_MOVE_RQ;
        FillRequest(dimse.msg.CMoveRQ, messageId, sopClass, true);
        dimse.msg.CMoveRQ.Priority = DIMSE_PRIORITY_MEDIUM;
        OFStandard::strlcpy(dimse.msg.CMoveRQ.MoveDestination, request.moveDestination.constData(),
                            sizeof dimse.msg.CMoveRQ.MoveDestination);
        break;
    }
    // The command of a C-FIND or C-MOVE announces a data set, so without one the peer would wait
    // for data that never comes. Nothing has been sent yet, and the association stays usable.
    if (request.kind != DicomRequest::Kind::Echo && !request.identifier)
        return DicomResult(kDicomSendFailed, QStringLiteral("The request has no identifier"));
    // ReadCommand compares the ID named in each response with this one, so a new Send before the
    // last response has been read makes the remaining responses to the earlier request count as
    // foreign.
    m_requestMessageId = messageId;
    const OFCondition result = DIMSE_sendMessageUsingMemoryData(m_association, m_contextId, &dimse, nullptr,
                                                                request.identifier, nullptr, nullptr);
    return result.good() ? DicomResult(kDicomOk) : ResultOf(kDicomSendFailed, result);
}

// Reads into a message of its own and moves only the data set over, so the command fields already
// in `message` stay. Only a protocol error aborts the association here; after the other failures
// it is still held, and the caller decides whether to drop it.
DicomResult DcmtkRequester::ReadResponseDataSet(DicomMessage& message)
{
    DicomMessage data;
    const DataSetOutcome outcome = ReadDataSet(m_association, m_commands.Pdvs(), message.presentationContextId,
                                               m_service.receiveTimeoutSeconds, m_service.maxDataSetBytes,
                                               m_dataSetBytes, data);
    switch (outcome.reading) {
    case DataSetReading::kRead:
        message.dataset = std::move(data.dataset);
        return kDicomOk;
    case DataSetReading::kTooLarge:
    case DataSetReading::kRefused:
        return ResultOf(kDicomDataSetRefused, outcome.condition);
    case DataSetReading::kProtocolError:
        Abort();
        return ResultOf(kDicomAbortedHere, outcome.condition);
    case DataSetReading::kTimedOut:
        return ResultOf(kDicomReceiveTimeout, outcome.condition);
    case DataSetReading::kNetwork:
        break;
    }
    return ResultOf(kDicomConnectionReset, outcome.condition);
}

// One read slice: the next response, nothing when none came in the slice, or how the
// association ended.
std::optional<DicomResult> DcmtkRequester::ReadCommand(int sliceSeconds, DicomMessage& message)
{
    const CommandReading reading = m_commands.Read(m_association, sliceSeconds);
    switch (reading.kind) {
    case CommandReading::kNothingYet:
        return std::nullopt;
    case CommandReading::kFailed: {
        const OFCondition& ended = reading.condition;
        // These three mean that the peer ended the association or closed the connection; other
        // failures are reported as a reset. The association object stays in both cases until it is
        // dropped.
        if (ended == DUL_PEERREQUESTEDRELEASE || ended == DUL_PEERABORTEDASSOCIATION || ended == DUL_NETWORKCLOSED)
            return ResultOf(kDicomAssociationClosed, ended);
        return ResultOf(kDicomConnectionReset, ended);
    }
    case CommandReading::kRefused:
        // The rest of the message cannot be told from the next one: the association ends.
        Abort();
        return ResultOf(kDicomAbortedHere, reading.condition);
    case CommandReading::kCommand:
        break;
    }
    // Comes before the data set is read: a response to another message aborts the association, so
    // its data is not worth waiting for.
    if (std::optional<DicomResult> refused = RefuseResponseToAnotherMessage(reading.command))
        return refused;
    message = MessageOf(m_association, reading);
    // The data set follows its command on the connection, so it is read even if the message turns
    // out not to be a response; otherwise the next read would meet data where it expects a
    // command.
    if (reading.command.dataSetType != kNoDataSet) {
        const DicomResult dataSet = ReadResponseDataSet(message);
        if (!dataSet.Ok())
            return dataSet;
    }
    const quint16 field = reading.command.commandField;
    const bool response = field == DIMSE_C_ECHO_RSP || field == DIMSE_C_FIND_RSP || field == DIMSE_C_MOVE_RSP;
    if (!response)
        return DicomResult(kDicomDataReceived, QStringLiteral("The peer sent a message that is not a response"));
    if (!reading.status) {
        Abort();
        return DicomResult(kDicomAbortedHere, QStringLiteral("Command refused: a response without its status"));
    }
    return DicomResult(kDicomDataReceived).WithStatus(*reading.status);
}

// Responses answer the one request that is out; one that names another message is not
// the request's answer, and what follows it cannot be trusted either.
std::optional<DicomResult> DcmtkRequester::RefuseResponseToAnotherMessage(const DicomCommand& command)
{
    // Messages that are not responses pass here and are reported by ReadCommand. With request 5
    // out, a response that names message 4 ends the association.
    if (!IsResponse(command.commandField) || command.messageId == m_requestMessageId)
        return std::nullopt;
    Abort();
    return DicomResult(kDicomAbortedHere, QStringLiteral("Response refused: it answers message %1, the request was "
                                                         "message %2")
                                              .arg(command.messageId)
                                              .arg(m_requestMessageId));
}

// Returns one response per call; a request with several, such as a C-FIND, needs a call for each.
// The time-out counts from the start of the call, not from the request.
DicomResult DcmtkRequester::ReadResponse(DicomMessage& message)
{
    if (!m_association)
        return kDicomNoAssociationObject;
    for (int waited = 0;; waited += kSliceSeconds) {
        if (m_stop.Interrupted())
            return kDicomStopped;
        // Takes the ID and puts -1 back in one step, so a cancel goes out once. It is sent from
        // the reading thread, between two reads, and if two were asked for in the same slice only
        // the later one is sent.
        const int cancelFor = m_cancelFor.exchange(-1);
        if (cancelFor >= 0)
            SendCancel(quint16(cancelFor));
        const std::optional<DicomResult> read = ReadCommand(kSliceSeconds, message);
        // A stop may have cut a read short: what it read is not a response.
        if (m_stop.Interrupted())
            return kDicomStopped;
        if (read)
            return *read;
        // With a time-out of 30, the thirtieth empty slice (waited is 29) ends the wait. A
        // time-out of 0 still allows one slice.
        if (waited + kSliceSeconds >= m_service.receiveTimeoutSeconds)
            return ResultOf(kDicomReceiveTimeout, DIMSE_NODATAAVAILABLE);
    }
}

// Asks the peer for an orderly release. Whatever the outcome, the association is gone afterwards,
// so a failed release cannot be tried again.
DicomResult DcmtkRequester::Release()
{
    if (!m_association)
        return kDicomNoAssociation;
    const OFCondition result = ASC_releaseAssociation(m_association);
    // The interrupter holds a second descriptor of the same connection, which could keep it open
    // after DCMTK has closed its own, so it lets go first.
    m_stop.Forget();
    ASC_dropAssociation(m_association);
    Forget();
    return result.good() ? DicomResult(kDicomOk) : ResultOf(kDicomConnectionReset, result);
}

// Closes the connection without a release or an abort message. Without an association it does
// nothing, so the destructor and Abort can call it at any time.
void DcmtkRequester::Drop()
{
    if (!m_association)
        return;
    m_stop.Forget();
    ASC_dropAssociation(m_association);
    Forget();
}

void DcmtkRequester::Abort()
{
    if (!m_association)
        return;
    // Has to come before Drop, which makes the interrupter forget the socket this message is sent
    // on.
    m_stop.AbortIfInterrupted();
    AbortWithoutWaiting(m_association);
    Drop();
}

// Touches only the interrupter, which has its own lock, and not the association, which the reading
// thread may be using. The association is not dropped here; ResetStop clears the flag.
void DcmtkRequester::Stop()
{
    m_stop.Interrupt();
}

// A C-CANCEL has no response of its own: the cancelled request still gets its final response,
// which has to be read.
DicomResult DcmtkRequester::SendCancel(quint16 messageIdBeingRespondedTo)
{
    if (!m_association)
        return kDicomNoAssociation;
    const OFCondition result = DIMSE_sendCancelRequest(m_association, m_contextId, messageIdBeingRespondedTo);
    return result.good() ? DicomResult(kDicomOk) : ResultOf(kDicomSendFailed, result);
}

}  // namespace fetchwell
