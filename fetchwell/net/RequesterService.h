#pragma once
// What a requester proposes for each of its services: one presentation context with
// its transfer syntaxes in order, the largest PDU it takes, and the receive and send
// time-outs of the association.

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace fetchwell {

// The most the data set of one response may take: an identifier of a C-FIND or the
// failed-instance list of a C-MOVE stays far below it, even with many values.
constexpr std::uint64_t kMaxResponseDataSetBytes = std::uint64_t(16) << 20;

struct RequesterService {
    QByteArray abstractSyntax;
    QList<QByteArray> transferSyntaxes;  // proposed in this order
    int maxPduLength = 0;                // DCMTK takes at most 131072: larger values are clamped
    int receiveTimeoutSeconds = 0;       // each read, and the wait for the association's answer
    int sendTimeoutSeconds = 0;          // each write
    std::uint64_t maxDataSetBytes = kMaxResponseDataSetBytes;
};

// The connection test: Verification, Implicit VR Little Endian only.
RequesterService EchoService();
// Study Root FIND and MOVE: Implicit VR, Explicit VR Little Endian, JPEG Lossless.
RequesterService FindService();
RequesterService MoveService();

}  // namespace fetchwell
