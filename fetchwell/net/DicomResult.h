#pragma once
// What a step of the DICOM network layer ended with, for the acceptor (the receiver)
// and the requester (C-ECHO, C-FIND, C-MOVE) alike:
// - a code by meaning (DicomCode), which the callers compare and log as "0x%04x";
// - the cause as DCMTK put it (its condition text), when the toolkit gave one;
// - the DIMSE Status (0000,0900) of a response, when a response arrived.
// Logs and message boxes show Reason() where they name why a step failed.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace fetchwell {

enum DicomCode : quint32 {
    kDicomOk = 0,
    kDicomServiceNotAvailable = 0x2C0C,   // nothing to offer, no usable context, or an invalid response
    kDicomListenFailed = 0x2C0D,          // the port could not be opened
    kDicomAssociationAborted = 0x2C51,    // A-ABORT from the peer
    kDicomAssociationAccepted = 0x2C52,   // a requested association was accepted
    kDicomAssociationRejected = 0x2C53,   // a request was rejected (wrong called AE title); still listening
    kDicomAssociationRequest = 0x2C54,    // an association was accepted from the acceptor table
    kDicomDataReceived = 0x2C55,          // a command or its data set arrived
    kDicomEchoAnswered = 0x2C56,          // a C-ECHO request arrived and was answered
    kDicomReleaseRequest = 0x2C58,        // A-RELEASE request; answer with SendReleaseResponse()
    kDicomAssociationClosed = 0x2C59,     // there is no connection to read from
    kDicomReceiveTimeout = 0x2C5A,        // nothing arrived within the receive time-out; aborted
    kDicomConnectFailed = 0x2C5B,         // a requested association did not come about (refused, rejected, timed out)
    kDicomConnectionReset = 0x2C5C,       // the connection broke (a requester: also a peer out of turn)
    kDicomStopped = 0x2C5F,               // Stop() was called
    kDicomNoAssociation = 0x2C60,         // a send or answer without an association
    kDicomSendFailed = 0x2C61,            // a request or response could not be sent
    kDicomDataSetRefused = 0x2C62,        // a data set too large, nested too deep or unreadable (an
                                          // acceptor answered it with a failure status and goes on)
    kDicomAbortedHere = 0x2C63,           // this side aborted the association: it refused what the peer
                                          // sent (a command too large, holding a sequence or unreadable,
                                          // one out of turn, a PDU it cannot take; the cause says which)
    kDicomNoAssociationObject = 0x4014,   // a read on a client that holds no association
};

class DicomResult {
public:
    // Implicit from a code, so that a step without a cause to tell returns its code.
    DicomResult(quint32 code = kDicomOk) : m_code(code) {}
    DicomResult(quint32 code, const QString& condition) : m_code(code), m_condition(condition) {}

    // The same result carrying the DIMSE Status of the response that ended the step.
    DicomResult WithStatus(quint16 status) const;

    quint32 Code() const { return m_code; }
    bool Ok() const { return m_code == kDicomOk; }
    // DCMTK's condition text; empty when the toolkit gave none.
    const QString& Condition() const { return m_condition; }
    std::optional<quint16> Status() const { return m_status; }

    // The cause for a log line or a message: the condition text, then the status as
    // "DIMSE status 0xA700" when there is one; empty when neither is known.
    QString Reason() const;

    friend bool operator==(const DicomResult& result, quint32 code) { return result.m_code == code; }
    friend bool operator!=(const DicomResult& result, quint32 code) { return result.m_code != code; }

private:
    quint32 m_code;
    QString m_condition;
    std::optional<quint16> m_status;
};

}  // namespace fetchwell
