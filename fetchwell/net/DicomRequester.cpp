/*
 * Checks AE titles, then forwards the calls to the DcmtkRequester, which holds the association and
 * the stop state. EchoNode() shows the order of a whole exchange: connect, send, read the
 * response, release. It uses a requester of its own, so it touches no association held elsewhere.
 */
#include "fetchwell/net/DicomRequester.h"

#include "fetchwell/net/AeTitle.h"

#include "DcmtkRequester.h"

namespace fetchwell {

namespace {

DicomResult InvalidAeTitle(const char* which, const QString& aeTitle)
{
    // Uses the code of a failed connect, so callers handle a bad title like an unreachable peer.
    return DicomResult(kDicomConnectFailed,
                       QStringLiteral("%1 AE title \"%2\" is not a valid AE title").arg(which, aeTitle));
}

}  // namespace

struct DicomRequester::Private {
    explicit Private(const RequesterService& service) : requester(service) {}
    DcmtkRequester requester;
};

DicomRequester::DicomRequester(const RequesterService& service) : d(std::make_unique<Private>(service)) {}

DicomRequester::~DicomRequester() = default;

bool DicomRequester::HasAssociation() const
{
    return d->requester.HasAssociation();
}

QList<PresentationContextResult> DicomRequester::NegotiatedContexts() const
{
    return d->requester.NegotiatedContexts();
}

DicomResult DicomRequester::Connect(const QString& callingAe, const QString& calledAe, const QString& host, int port)
{
    // Titles are checked only when a new association would be made; with one held they play no
    // part in this check.
    if (!d->requester.HasAssociation()) {
        if (!IsValidAeTitle(callingAe))
            return InvalidAeTitle("Calling", callingAe);
        if (!IsValidAeTitle(calledAe))
            return InvalidAeTitle("Called", calledAe);
    }
    return d->requester.Connect(callingAe, calledAe, host, port);
}

DicomResult DicomRequester::Send(const DicomRequest& request)
{
    return d->requester.Send(request);
}

DicomResult DicomRequester::ReadResponse(DicomMessage& message)
{
    return d->requester.ReadResponse(message);
}

DicomResult DicomRequester::Release()
{
    return d->requester.Release();
}

void DicomRequester::Drop()
{
    d->requester.Drop();
}

void DicomRequester::Abort()
{
    d->requester.Abort();
}

void DicomRequester::Stop()
{
    d->requester.Stop();
}

void DicomRequester::ResetStop()
{
    d->requester.ResetStop();
}

void DicomRequester::RequestCancel(quint16 messageIdBeingRespondedTo)
{
    d->requester.RequestCancel(messageIdBeingRespondedTo);
}

DicomResult DicomRequester::SendCancel(quint16 messageIdBeingRespondedTo)
{
    return d->requester.SendCancel(messageIdBeingRespondedTo);
}

DicomResult EchoNode(const QString& host, const QString& callingAe, int port, const QString& calledAe)
{
    DicomRequester requester(EchoService());
    DicomResult result = requester.Connect(callingAe, calledAe, host, port);
    // No association came about, so there is nothing to release.
    if (!result.Ok())
        return result;
    result = requester.Send(DicomRequest{});
    if (result.Ok()) {
        DicomMessage response;
        result = requester.ReadResponse(response);
        // A response without a status must not pass for success, so it becomes
        // kDicomServiceNotAvailable. Otherwise the status decides: 0 gives kDicomOk, while 0x0122
        // gives the code 0x0122, and both carry the status.
        if (result == kDicomDataReceived && !result.Status())
            result = DicomResult(kDicomServiceNotAvailable, result.Condition());
        else if (result == kDicomDataReceived)
            result = DicomResult(*result.Status() == 0 ? quint32(kDicomOk) : quint32(*result.Status()))
                         .WithStatus(*result.Status());
    }
    // Also runs after a failed send or read; its own result is ignored so that the caller gets the
    // outcome of the echo.
    requester.Release();
    return result;
}

}  // namespace fetchwell
