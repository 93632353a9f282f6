/*
 * Maps negotiation results and end codes to fixed log texts, without writing to the log or keeping
 * state. A context's line comes from two separate lookups: a label from its abstract syntax, and a
 * format from its result and, if accepted, its transfer syntax. Either lookup can suppress the
 * line by returning an empty string. End codes are looked up in a small table.
 */
#include "fetchwell/receiver/ReceiverLogLines.h"

#include "fetchwell/net/DicomResult.h"
#include "platform/TextFormat.h"

#include <dcmtk/dcmdata/dcuid.h>

namespace fetchwell {

namespace {

QString DatasetLabel(const QByteArray& abstractSyntax)
{
    if (abstractSyntax == UID_CTImageStorage)
        return QStringLiteral("CT");
    if (abstractSyntax == UID_DigitalXRayImageStorageForPresentation)
        return QStringLiteral("PAN");
    return QString();
}

// Each format holds one %s, which NegotiatedContextLine fills with the label; a new format needs
// the same.
QString AcceptedLineFormat(const QByteArray& transferSyntax)
{
    if (transferSyntax == UID_LittleEndianImplicitTransferSyntax)
        return QStringLiteral("Little Endian Implict VR TS accepted for %s dataset.");
    if (transferSyntax == UID_LittleEndianExplicitTransferSyntax)
        return QStringLiteral("Little Endian Explicit VR TS accepted for %s dataset.");
    if (transferSyntax == UID_JPEGProcess14SV1TransferSyntax)
        return QStringLiteral("JPEG Lossless TS accepted for %s dataset.");
    return QString();
}

// The transfer syntax matters only for an accepted context. Two of the rejections share one text,
// so the log does not tell them apart.
QString ContextLineFormat(const PresentationContextResult& context)
{
    switch (context.result) {
    case PresentationContextResult::kAcceptance:
        return AcceptedLineFormat(context.transferSyntax);
    case PresentationContextResult::kUserRejection:
    case PresentationContextResult::kAbstractSyntaxNotSupported:
        return QStringLiteral("Presentation Context rejected for %s dataset.");
    case PresentationContextResult::kTransferSyntaxesNotSupported:
        return QStringLiteral("Transfer Syntax offered by server rejected for %s dataset");
    default:
        return QString();
    }
}

// Pairs a result code with a string literal, so the pointer handed out stays valid and is not to
// be freed.
struct AssociationEnd {
    quint32 code;
    const char* line;
};
const AssociationEnd kAssociationEnds[] = {
    {kDicomConnectionReset, "Connection reset by server."},
    {kDicomReceiveTimeout, "Connection timeout"},
    {kDicomAssociationAborted, "Connection aborted by server."},
    // The reason line that follows says what was refused and why.
    {kDicomAbortedHere, "C-Store SCP aborted the association: it refused what the server sent."},
};

}  // namespace

QString NegotiatedContextLine(const PresentationContextResult& context)
{
    const QString label = DatasetLabel(context.abstractSyntax);
    const QString format = ContextLineFormat(context);
    // An accepted CT context with an unlisted transfer syntax has a label but no format, and so
    // gets no line. A digital X-ray context rejected by the user has both: "Presentation Context
    // rejected for PAN dataset."
    if (label.isEmpty() || format.isEmpty())
        return QString();
    return platform::formatText(format, label);
}

const char* AssociationEndLine(quint32 code)
{
    for (const AssociationEnd& end : kAssociationEnds) {
        if (end.code == code)
            return end.line;
    }
    return nullptr;
}

}  // namespace fetchwell
