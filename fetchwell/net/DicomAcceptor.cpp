/*
 * Serves associations one after another, driven by Read(): with none held it waits in AcceptNext()
 * for a request, and with one held it reads the next command or data set from it. Listen() has to
 * come first, since it stores the title, table and limits used for each negotiation. A release, an
 * abort or a stop drops the association. Stop() reaches the reading thread through the atomic
 * flag, the interrupter and the listener's wake-up, and the flag is never cleared here, so a
 * stopped acceptor stays stopped.
 */
#include "fetchwell/net/DicomAcceptor.h"

#include "AssociateRequestPdu.h"
#include "DcmtkAssociation.h"
#include "DcmtkListener.h"
#include "DcmtkNegotiation.h"

#include <algorithm>

namespace fetchwell {

struct DicomAcceptor::Private {
    DcmtkListener listener;
    ReadInterrupter interrupter;  // ends a read on the association at Stop(); outlives it
    // Declared after the interrupter it is built with, so it is destroyed before it.
    std::unique_ptr<DcmtkAssociation> association;
    // Stays readable after the association has ended, until the next accepted one replaces it.
    QList<PresentationContextResult> contexts;
    QByteArray aeTitle;
    AcceptorTable table;
    AssociationParameters parameters;
    std::atomic<bool> stop{false};

    DicomResult AcceptNext();
    DicomResult ReadOnAssociation(DicomMessage& message);
};

DicomAcceptor::DicomAcceptor()
    : d(std::make_unique<Private>())
{
}

DicomAcceptor::~DicomAcceptor() = default;

DicomResult DicomAcceptor::Listen(const QByteArray& localAeTitle, int port, const AcceptorTable& table,
                                  const AssociationParameters& parameters)
{
    // One row with a transfer syntax is enough; an empty table fails here, before the port is
    // opened.
    const bool anyTransferSyntax = std::any_of(table.begin(), table.end(), [](const AcceptorTableRow& row) {
        return !row.transferSyntaxes.isEmpty();
    });
    if (!anyTransferSyntax)
        return kDicomServiceNotAvailable;
    d->aeTitle = localAeTitle;
    d->table = table;
    d->parameters = parameters;
    // The default of 524288 becomes 131072 here, and later negotiations use this stored value, not
    // the caller's.
    d->parameters.maxPduLength = std::clamp(parameters.maxPduLength, int(ASC_MINIMUMPDUSIZE), int(ASC_MAXIMUMPDUSIZE));
    return d->listener.Open(port, parameters.acceptWaitSeconds, parameters.sendTimeoutSeconds);
}

int DicomAcceptor::ListeningPort() const
{
    return d->listener.Port();
}

// Until the association object takes the request, this method owns it, so each refusal below
// destroys it before returning.
DicomResult DicomAcceptor::Private::AcceptNext()
{
    T_ASC_Association* request = nullptr;
    switch (listener.Accept(parameters.maxPduLength, stop, request)) {
    case DcmtkListener::Outcome::Stopped:
        return kDicomStopped;
    case DcmtkListener::Outcome::TooManyContexts:
        return DicomResult(kDicomAssociationRejected,
                           QStringLiteral("Association request rejected: it proposes more than %1 presentation contexts")
                               .arg(kMaxPresentationContexts));
    case DcmtkListener::Outcome::Nothing:
        // This code keeps the loop in Read() waiting, whereas a rejection is reported to the
        // caller.
        return kDicomConnectionReset;
    case DcmtkListener::Outcome::Request:
        break;
    }
    if (!CalledAeTitleMatches(request, aeTitle)) {
        RejectCalledAeTitle(request);
        DestroyAssociation(request);
        return kDicomAssociationRejected;
    }
    if (!AcknowledgeFromTable(request, aeTitle, table)) {
        DestroyAssociation(request);
        return kDicomConnectionReset;
    }
    contexts = NegotiatedContextResults(request);
    association = std::make_unique<DcmtkAssociation>(request, parameters, interrupter);
    // Reached only with an accepted association; Read() makes the matching EndServing() call
    // before it accepts again.
    listener.BeginServing();
    return kDicomAssociationRequest;
}

DicomResult DicomAcceptor::Read(DicomMessage& message)
{
    if (!d->listener.IsOpen())
        return kDicomNoAssociation;
    if (d->stop.load())
        return kDicomStopped;
    // The object can remain after its connection is gone, so a null handle also counts as having
    // no association.
    if (!d->association || !d->association->Handle()) {
        d->association.reset();
        d->listener.EndServing();
        // A connection that never made a valid request is dropped quietly: the
        // acceptor waits on for the association it is there for.
        DicomResult result = kDicomConnectionReset;
        while (result == kDicomConnectionReset)
            result = d->AcceptNext();
        return result;
    }
    return d->ReadOnAssociation(message);
}

DicomResult DicomAcceptor::Private::ReadOnAssociation(DicomMessage& message)
{
    // A command that announced a data set leaves it pending, so this read has to fetch that before
    // another command.
    const DicomResult result =
        association->DataSetPending() ? association->ReceiveDataSet(message) : association->ReceiveCommand(message);
    // Checked after the read whatever its result, so even a message completed just as the stop
    // came is discarded.
    if (!interrupter.Interrupted())
        return result;
    // A stop in the middle of an object: the part that came is not handed on.
    association->Abort();
    association.reset();
    message = DicomMessage();
    return kDicomStopped;
}

QList<PresentationContextResult> DicomAcceptor::NegotiatedContexts() const
{
    return d->contexts;
}

DicomResult DicomAcceptor::SendStoreResponse(const DicomMessage& request, quint16 status)
{
    if (!d->association)
        return kDicomNoAssociation;
    return d->association->SendStoreResponse(request, status);
}

DicomResult DicomAcceptor::SendReleaseResponse()
{
    if (!d->association)
        return kDicomNoAssociation;
    const DicomResult result = d->association->AcknowledgeRelease();
    // Dropped even when the acknowledgement failed, so the next Read() waits for a new request.
    d->association.reset();
    return result;
}

void DicomAcceptor::Abort()
{
    if (d->association)
        d->association->Abort();
    d->association.reset();
}

void DicomAcceptor::Stop()
{
    // The flag is set before the wake-ups, so that a thread they rouse finds it set and does not
    // wait again.
    d->stop.store(true);
    d->interrupter.Interrupt();
    d->listener.Wake();
}

}  // namespace fetchwell
