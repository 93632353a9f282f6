#pragma once
// The acceptor side of a DICOM association on DCMTK's network layer: listens on a
// port, takes associations whose called AE title is ours, answers their presentation
// contexts from an acceptor table, and hands over what arrives one message at a time.
//
// An association request is taken only once it has come whole (at most 1 MiB, within
// the accept wait), so no peer holds up another; one proposing more presentation
// contexts than a request can hold (128) is rejected before it is negotiated. One
// association at a time: while it is served, other association requests are rejected
// at once, transiently, so that their peers try again later. Stop() from another
// thread ends a waiting read at once, also while requests are coming or in the middle
// of an object (the association is aborted and the part that came is dropped). Data
// sets are read by the shared data-set reading (nesting guard, size bound, time-outs).
// All other calls belong to one thread.

#include "fetchwell/net/AcceptorTable.h"
#include "fetchwell/net/DicomMessage.h"
#include "fetchwell/net/DicomResult.h"

#include <QByteArray>

#include <memory>

namespace fetchwell {

class DicomAcceptor {
public:
    DicomAcceptor();
    ~DicomAcceptor();
    DicomAcceptor(const DicomAcceptor&) = delete;
    DicomAcceptor& operator=(const DicomAcceptor&) = delete;

    // Opens the port on all addresses (port 0: a free port, see ListeningPort()).
    // kDicomOk, kDicomServiceNotAvailable for a table without any transfer syntax, or
    // kDicomListenFailed with DCMTK's reason (port in use, no permission).
    // The AE title is compared after trimming spaces and cutting it to 16 characters.
    DicomResult Listen(const QByteArray& localAeTitle, int port, const AcceptorTable& table,
                   const AssociationParameters& parameters);

    // The port it listens on; 0 before a successful Listen.
    int ListeningPort() const;

    // Blocks until something happens and says what (see DicomCode); a result that ends
    // the association carries DCMTK's condition text:
    // - kDicomAssociationRequest: an association was accepted (NegotiatedContexts());
    // - kDicomAssociationRejected: a request for another AE title was rejected, or one
    //   proposing more than 128 presentation contexts (with the cause);
    // - kDicomDataReceived: `message` holds a C-STORE command; when its data-set type is
    //   not kNoDataSet, the next Read delivers the data set in `message.dataset`;
    // - kDicomDataSetRefused: the data set was read and dropped, answered with a failure
    //   status (in Status()), and the association goes on: 0xA700 (out of resources)
    //   for one larger than the parameters allow, 0xC000 (cannot understand) for one
    //   nested too deep or one DCMTK's parser cannot read;
    // - kDicomEchoAnswered: a C-ECHO was answered with Success;
    // - kDicomReleaseRequest: answer it with SendReleaseResponse();
    // - kDicomAssociationAborted (by the peer), kDicomConnectionReset (the peer's
    //   connection broke), kDicomReceiveTimeout, kDicomAbortedHere: the association is
    //   gone (after a time-out, or what this side refused to take, such as a PDU or
    //   command DCMTK cannot read or a data set nested too deep, this side has aborted
    //   it and the cause says what and why);
    // - kDicomStopped, or kDicomNoAssociation before Listen.
    DicomResult Read(DicomMessage& message);

    QList<PresentationContextResult> NegotiatedContexts() const;

    // Sends a C-STORE response with `status` for the request in `request` on the
    // presentation context it came on. kDicomOk when the response went out; the peer's
    // later behaviour is not part of the result.
    DicomResult SendStoreResponse(const DicomMessage& request, quint16 status);
    DicomResult SendReleaseResponse();
    // Sends A-ABORT and drops the association (nothing when there is none).
    void Abort();

    // Any thread: the waiting Read (or the next one) returns kDicomStopped.
    void Stop();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace fetchwell
