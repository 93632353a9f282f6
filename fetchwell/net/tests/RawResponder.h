#pragma once
// A query/retrieve peer for what no archive sends: it takes one association on DCMTK's
// acceptor calls, reads requests, and answers with command and data-set bytes made by
// hand (identifiers nested thousands of sequences deep, oversized ones), or with
// nothing at all while it stops reading.

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace fetchwell::testpeer {

class RawResponder;
using ResponderScript = std::function<void(RawResponder&)>;

class RawResponder {
public:
    // Listens on a free port of 127.0.0.1 at once; the script runs on the peer's
    // thread once an association was accepted (Explicit VR Little Endian preferred).
    // `acceptedSyntax`: when given, every context is accepted in it, proposed or not.
    explicit RawResponder(ResponderScript script, const char* acceptedSyntax = nullptr);
    // Ends a waiting script and the association, joins the thread.
    ~RawResponder();

    int port() const { return m_port; }
    bool finished() const { return m_finished.load(); }

    // For the script: the next request (command and its data set). The request's
    // command field, 0 when none came.
    quint16 ReadRequest();
    // A response to the last request with this status; `dataSet` (already encoded in
    // the accepted transfer syntax) follows when not null.
    bool Respond(quint16 commandField, quint16 status, const QByteArray* dataSet = nullptr);
    // The same with the Message ID Being Responded To shifted from the request's.
    bool RespondToAnother(quint16 idShift, quint16 commandField, quint16 status, const QByteArray* dataSet = nullptr);
    // A command made as bytes, in PDVs of at most 8 KB.
    bool SendCommand(const QByteArray& command);
    // Neither reads nor answers until the responder is destroyed.
    void Stall();
    // Waits for the requester's next message: true when it is an A-ABORT.
    bool PeerAborts();

    struct Private;

private:
    std::unique_ptr<Private> d;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
    int m_port = 0;
};

// A data set in Explicit VR Little Endian: `prefix`, then (0008,1115) nested `depth`
// sequences deep (undefined lengths), made as bytes: DCMTK's writer would go as deep
// into the stack as its reader.
QByteArray NestedIdentifier(int depth, const QByteArray& prefix = QByteArray());

}  // namespace fetchwell::testpeer
