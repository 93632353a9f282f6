#pragma once
// The requester side of a DICOM association on DCMTK's network layer, for one service
// (RequesterService): proposes the service's context, judges the answer, sends
// requests on the accepted context and reads responses.
//
// Results by meaning (DicomResult): Connect gives kDicomOk with a usable context,
// kDicomServiceNotAvailable (0x2C0C) when the association was accepted without one
// (it is then dropped), kDicomAbortedHere when the peer accepted the service in a
// transfer syntax that was not proposed (it is then aborted), else kDicomConnectFailed
// with DCMTK's cause. An invalid AE title fails the connect before any traffic.
//
// Stop() from another thread ends a waiting read at once, also in the middle of a
// response, and a connect that waits for the peer to take the connection or to answer
// the association request (kDicomStopped); an abort never waits on the peer. A stop
// holds until ResetStop(): a connection or read that begins after it ends at once, so
// a stop is never lost to a connect that was about to begin. Without a stop, a
// connection attempt lasts as long as the system lets it (its connect time-out).
// Time-outs belong to the association's socket, not to DCMTK's process-wide settings.
// A response's data set goes through the shared data-set reading (nesting guard, the
// service's size bound). ResetStop() comes before an operation, on the thread that
// starts it while none runs; all other calls belong to one thread. The DCMTK side lives
// in internal/DcmtkRequester.

#include "fetchwell/net/AcceptorTable.h"
#include "fetchwell/net/DicomMessage.h"
#include "fetchwell/net/DicomResult.h"
#include "fetchwell/net/RequesterService.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace fetchwell {

// A request of the service: C-ECHO, or C-FIND / C-MOVE with their identifier.
struct DicomRequest {
    enum class Kind { Echo, Find, Move };
    Kind kind = Kind::Echo;
    DcmDataset* identifier = nullptr;  // not owned; Find and Move
    QByteArray moveDestination;        // Move
    quint16 messageId = 0;             // 0: the requester's next message ID
};

class DicomRequester {
public:
    explicit DicomRequester(const RequesterService& service);
    // Drops an association still held (nothing is sent).
    ~DicomRequester();
    DicomRequester(const DicomRequester&) = delete;
    DicomRequester& operator=(const DicomRequester&) = delete;

    // An association held from an earlier Connect is used again (kDicomOk at once).
    DicomResult Connect(const QString& callingAe, const QString& calledAe, const QString& host, int port);
    bool HasAssociation() const;
    QList<PresentationContextResult> NegotiatedContexts() const;

    // Sends the request on the first accepted context of the service, in its accepted
    // transfer syntax: kDicomOk, kDicomNoAssociation or kDicomSendFailed.
    DicomResult Send(const DicomRequest& request);
    // The next response with its data set (when it has one) in `message`:
    // kDicomDataReceived with the response's Status; kDicomReceiveTimeout after the
    // service's receive time-out; kDicomDataSetRefused with the reason for a data set
    // nested too deep, unreadable or larger than the service takes (the association is
    // then of no further use); kDicomAbortedHere with the reason for a response
    // command that is too large, holds a sequence, cannot be read or has no status, for
    // a response to another message than the request, and for a data set that came on
    // another presentation context than its command or was cut by a command arriving in
    // its middle (the association is aborted); kDicomAssociationClosed when the peer
    // released, aborted or closed; kDicomStopped after Stop(); kDicomNoAssociationObject
    // without an association; kDicomConnectionReset for any other failure.
    DicomResult ReadResponse(DicomMessage& message);

    // A-RELEASE, then the association is dropped.
    DicomResult Release();
    // Drops the association without A-RELEASE or A-ABORT (closing the connection).
    void Drop();
    // Sends A-ABORT and drops the association.
    void Abort();
    // Any thread: the waiting connect or read, and every later one, returns kDicomStopped.
    void Stop();
    // Before an operation, on the thread that starts it while none runs: a stop asked
    // for an earlier one no longer counts.
    void ResetStop();
    // Any thread: the reading thread sends a C-CANCEL-RQ for the request with this
    // message ID at its next read slice, then reads on. The association stays with the
    // thread that owns it; nothing is sent when no read comes.
    void RequestCancel(quint16 messageIdBeingRespondedTo);
    // The owner's thread: a C-CANCEL-RQ on the service's context now.
    DicomResult SendCancel(quint16 messageIdBeingRespondedTo);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The connection test: connects with the C-ECHO row, sends C-ECHO and releases.
// kDicomOk when the station answered with Success; a failed step's result otherwise,
// and for a response with another Status that Status as the code (WithStatus set).
DicomResult EchoNode(const QString& host, const QString& callingAe, int port, const QString& calledAe);

}  // namespace fetchwell
