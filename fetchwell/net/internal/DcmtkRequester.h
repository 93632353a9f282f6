#pragma once
// The requester's association on DCMTK's network layer: proposes the service's
// context, judges the answer, sends requests on the accepted context and reads
// responses, their data sets through the shared data-set reading. DicomRequester is
// its public face; see there for the results.

#include "DcmtkCommandReader.h"
#include "DcmtkDataSetReceiver.h"
#include "DcmtkSocket.h"
#include "HandedConnection.h"

#include "fetchwell/net/DicomRequester.h"

#include <dcmtk/dcmnet/assoc.h>

#include <atomic>
#include <optional>

namespace fetchwell {

class DcmtkRequester {
public:
    explicit DcmtkRequester(const RequesterService& service);
    ~DcmtkRequester();
    DcmtkRequester(const DcmtkRequester&) = delete;
    DcmtkRequester& operator=(const DcmtkRequester&) = delete;

    // The AE titles have been checked.
    DicomResult Connect(const QString& callingAe, const QString& calledAe, const QString& host, int port);
    bool HasAssociation() const { return m_association != nullptr; }
    QList<PresentationContextResult> NegotiatedContexts() const { return m_contexts; }
    DicomResult Send(const DicomRequest& request);
    DicomResult ReadResponse(DicomMessage& message);
    DicomResult Release();
    void Drop();
    void Abort();
    void Stop();
    void ResetStop() { m_stop.Reset(); }
    void RequestCancel(quint16 messageIdBeingRespondedTo) { m_cancelFor.store(messageIdBeingRespondedTo); }
    DicomResult SendCancel(quint16 messageIdBeingRespondedTo);

private:
    DicomResult Associate(const QString& callingAe, const QString& calledAe, const QString& host, int port);
    DicomResult RequestAssociation(const QString& callingAe, const QString& calledAe, const QByteArray& address);
    DicomResult CheckAcceptedSyntax();

    std::optional<DicomResult> ReadCommand(int sliceSeconds, DicomMessage& message);
    std::optional<DicomResult> RefuseResponseToAnotherMessage(const DicomCommand& command);
    DicomResult ReadResponseDataSet(DicomMessage& message);
    void Forget();

    RequesterService m_service;
    T_ASC_Network* m_network = nullptr;
    T_ASC_Association* m_association = nullptr;
    T_ASC_PresentationContextID m_contextId = 0;
    QList<PresentationContextResult> m_contexts;
    DIC_US m_nextMessageId = 1;
    DIC_US m_requestMessageId = 0;  // of the last request sent
    ReadInterrupter m_stop;
    HandingTransport m_transport{m_stop};  // outlives m_network, which uses it
    std::atomic<int> m_cancelFor{-1};  // message ID of a C-CANCEL to send; -1 none
    ReceivedBytes m_dataSetBytes;
    CommandReader m_commands;
};

}  // namespace fetchwell
