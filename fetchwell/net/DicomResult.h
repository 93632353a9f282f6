#pragma once
// Result codes of the DICOM network layer, by meaning. The receiver logs them as
// "0x%04x" and compares the ones it acts on.

#include <QtGlobal>

enum DicomResult : quint32 {
    kDicomOk = 0,
    kDicomServiceNotAvailable = 0x2C0C,   // nothing to offer (no transfer syntax selected)
    kDicomListenFailed = 0x2C0D,          // the port could not be opened
    kDicomAssociationAborted = 0x2C51,    // A-ABORT from the peer
    kDicomAssociationRejected = 0x2C53,   // a request was rejected (wrong called AE title); still listening
    kDicomAssociationRequest = 0x2C54,    // an association was accepted from the acceptor table
    kDicomDataReceived = 0x2C55,          // a C-STORE command or its data set arrived
    kDicomEchoAnswered = 0x2C56,          // a C-ECHO request arrived and was answered
    kDicomReleaseRequest = 0x2C58,        // A-RELEASE request; answer with sendReleaseResponse()
    kDicomReceiveTimeout = 0x2C5A,        // nothing arrived within the receive time-out; aborted
    kDicomConnectionReset = 0x2C5C,       // the connection broke or the peer spoke out of turn
    kDicomAcceptTimeout = 0x2C5D,         // reserved: a silent connection is dropped, not reported
    kDicomStopped = 0x2C5F,               // stop() was called
    kDicomNoAssociation = 0x2C60,         // a send or answer without an association
    kDicomSendFailed = 0x2C61,            // a response could not be sent
};
