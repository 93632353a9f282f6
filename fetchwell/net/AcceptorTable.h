#pragma once
// What an acceptor offers: per abstract syntax the transfer syntaxes it takes, in its
// order of preference, and the association's limits.

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace fetchwell {

struct AcceptorTableRow {
    QByteArray abstractSyntax;
    QList<QByteArray> transferSyntaxes;  // the first one that the peer also proposes wins
};

using AcceptorTable = QList<AcceptorTableRow>;

// The most one received object may take. Far above a CT slice or a panoramic image
// (tens of MB) and above a multi-frame volume of 512x512x1000 16-bit values; a larger
// object is refused with a failure status instead of taking the memory of the process.
constexpr std::uint64_t kMaxReceivedObjectBytes = std::uint64_t(1) << 30;

struct AssociationParameters {
    // DCMTK receives PDUs of at most 131072 bytes: a larger value is clamped to that.
    int maxPduLength = 524288;
    // How long a connection may take to send its whole association request; the
    // connection is then dropped and the acceptor listens on.
    int acceptWaitSeconds = 15;
    int receiveTimeoutSeconds = 45;
    int sendTimeoutSeconds = 15;
    std::uint64_t maxDataSetBytes = kMaxReceivedObjectBytes;
};

// The outcome of one proposed presentation context.
struct PresentationContextResult {
    enum Result { kAcceptance = 0, kUserRejection = 1, kNoReason = 2, kAbstractSyntaxNotSupported = 3,
                  kTransferSyntaxesNotSupported = 4 };
    QByteArray abstractSyntax;
    QByteArray transferSyntax;  // the accepted one; empty for a rejected context
    int result = kNoReason;
};

}  // namespace fetchwell
