/*
 * Runs a scripted DICOM acceptor for a single association on its own thread. The constructor opens
 * the port, then the thread accepts, negotiates and hands control to the script. ReadRequest()
 * stores the context, message ID and SOP class that the answering methods use, so a script reads a
 * request before it responds. Destruction raises a stop flag that ends both the wait for an
 * association and a stalled script, and frees the association only after the thread is joined.
 */
#include "RawResponder.h"
#include "PdvWriter.h"
#include "RawAssociation.h"

#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/dcmnet/dul.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace fetchwell::testpeer {


// While the thread runs, the association and the request fields belong to it alone; the stop
// members are what the destroying thread shares with it.
struct RawResponder::Private {
    T_ASC_Network* network = nullptr;
    T_ASC_Association* association = nullptr;
    std::atomic<bool> stop{false};
    std::mutex stopLock;
    std::condition_variable stopped;
    T_ASC_PresentationContextID contextId = 0;
    QByteArray sopClass;
    quint16 messageId = 0;

    // Kept as a pointer, not copied: the string must live until the association has been
    // negotiated.
    const char* acceptedSyntax = nullptr;

    bool Accept();
    bool WritePdv(const QByteArray& bytes, bool command);
};

bool RawResponder::Private::Accept()
{
    while (!stop.load()) {
        // Each try waits one second at most, so a stop is noticed soon even when nobody connects.
        const OFCondition result =
            ASC_receiveAssociation(network, &association, 16384, nullptr, nullptr, OFFalse, DUL_NOBLOCK, 1);
        if (result.good())
            break;
        // A failed try can leave an association object behind, which is freed before the next one.
        if (association)
            ASC_destroyAssociation(&association);
        association = nullptr;
    }
    if (!association)
        return false;
    const char* syntaxes[] = {UID_LittleEndianExplicitTransferSyntax, UID_LittleEndianImplicitTransferSyntax};
    const char* sopClasses[] = {UID_FINDStudyRootQueryRetrieveInformationModel,
                                UID_MOVEStudyRootQueryRetrieveInformationModel, UID_VerificationSOPClass};
    ASC_acceptContextsWithPreferredTransferSyntaxes(association->params, sopClasses, 3, syntaxes, 2);
    // This overrides the negotiation above for every context, whatever its abstract syntax.
    if (acceptedSyntax) {
        for (int i = 0; i < ASC_countPresentationContexts(association->params); ++i) {
            T_ASC_PresentationContext context;
            if (ASC_getPresentationContext(association->params, i, &context).good())
                ASC_acceptPresentationContext(association->params, context.presentationContextID, acceptedSyntax);
        }
    }
    return ASC_acknowledgeAssociation(association).good();
}

bool RawResponder::Private::WritePdv(const QByteArray& bytes, bool command)
{
    return WritePdvs(association, contextId, bytes, command);
}

RawResponder::RawResponder(ResponderScript script, const char* acceptedSyntax) : d(std::make_unique<Private>())
{
    d->acceptedSyntax = acceptedSyntax;
    m_port = testsupport::freeTcpPort();
    // The port listens before the thread starts, so a test can connect as soon as the constructor
    // returns.
    if (ASC_initializeNetwork(NET_ACCEPTOR, m_port, 30, &d->network).bad()) {
        d->network = nullptr;
        return;
    }
    m_thread = std::thread([this, script] {
        if (d->Accept())
            script(*this);
        // Set as well when no association came about, so finished() does not prove that the script
        // ran.
        m_finished.store(true);
    });
}

RawResponder::~RawResponder()
{
    {
        // The flag changes under the lock that Stall() waits with. Otherwise the change and the
        // notification could fall between its check and its sleep, and the join would hang.
        std::lock_guard<std::mutex> lock(d->stopLock);
        d->stop.store(true);
    }
    d->stopped.notify_all();
    // There is no thread when the network could not be opened. A script inside a receive call
    // delays the join until that call returns, which can take its 20 seconds.
    if (m_thread.joinable())
        m_thread.join();
    if (d->association) {
        ASC_dropAssociation(d->association);
        ASC_destroyAssociation(&d->association);
    }
    if (d->network)
        ASC_dropNetwork(&d->network);
}

quint16 RawResponder::ReadRequest()
{
    T_DIMSE_Message message;
    std::memset(&message, 0, sizeof message);
    T_ASC_PresentationContextID contextId = 0;
    if (DIMSE_receiveCommand(d->association, DIMSE_NONBLOCKING, 20, &contextId, &message, nullptr).bad())
        return 0;
    d->contextId = contextId;
    switch (message.CommandField) {
    case DIMSE_C_FIND_RQ:
        d->messageId = message.msg.CFindRQ.MessageID;
        d->sopClass = message.msg.CFindRQ.AffectedSOPClassUID;
        break;
    case DIMSE_C_MOVE_RQ:
        d->messageId = message.msg.CMoveRQ.MessageID;
        d->sopClass = message.msg.CMoveRQ.AffectedSOPClassUID;
        break;
    // Other commands return without reading a data set, and the stored message ID and SOP class
    // stay as they were.
    default:
        return quint16(message.CommandField);
    }
    DcmDataset* identifier = nullptr;
    const OFCondition received =
        DIMSE_receiveDataSetInMemory(d->association, DIMSE_NONBLOCKING, 20, &contextId, &identifier, nullptr, nullptr);
    // The identifier is received only to take it off the connection; its content is not used.
    delete identifier;
    return received.good() ? quint16(message.CommandField) : 0;
}

bool RawResponder::Respond(quint16 commandField, quint16 status, const QByteArray* dataSet)
{
    return RespondToAnother(0, commandField, status, dataSet);
}

bool RawResponder::RespondToAnother(quint16 idShift, quint16 commandField, quint16 status, const QByteArray* dataSet)
{
    // The sum wraps at 16 bits: for message ID 7, a shift of 1 answers 8 and a shift of 0xFFFF
    // answers 6.
    const quint16 respondedTo = quint16(d->messageId + idShift);
    const QByteArray elements = CommandElement(0x0002, d->sopClass) + CommandElement(0x0100, Le16(commandField))
        + CommandElement(0x0120, Le16(respondedTo)) + CommandElement(0x0800, Le16(dataSet ? 0x0000 : 0x0101))
        + CommandElement(0x0900, Le16(status));
    // The data set follows only when the command was written, since the command announces it.
    return d->WritePdv(Command(elements), true) && (!dataSet || d->WritePdv(*dataSet, false));
}

bool RawResponder::SendCommand(const QByteArray& command)
{
    return d->WritePdv(command, true);
}

bool RawResponder::PeerAborts()
{
    T_DIMSE_Message message;
    std::memset(&message, 0, sizeof message);
    T_ASC_PresentationContextID contextId = 0;
    // A regular message, a release request or 20 seconds of silence gives false.
    return DIMSE_receiveCommand(d->association, DIMSE_NONBLOCKING, 20, &contextId, &message, nullptr)
        == DUL_PEERABORTEDASSOCIATION;
}

void RawResponder::Stall()
{
    std::unique_lock<std::mutex> lock(d->stopLock);
    // The condition is checked before sleeping, so a stop raised earlier returns at once, and a
    // spurious wake-up goes back to waiting.
    d->stopped.wait(lock, [this] { return d->stop.load(); });
}

// Each level opens with 20 bytes and closes with 16, item before sequence, so depth 2 adds 72
// bytes and depth 0 leaves the prefix alone. The prefix stays at the top level, and its tags
// should be below (0008,1115) to keep the order ascending.
QByteArray NestedIdentifier(int depth, const QByteArray& prefix)
{
    const QByteArray open = QByteArray::fromHex("08001511" "5351" "0000" "ffffffff" "feff00e0ffffffff");
    const QByteArray close = QByteArray::fromHex("feff0de000000000" "feffdde000000000");
    return prefix + open.repeated(depth) + close.repeated(depth);
}

}  // namespace fetchwell::testpeer
