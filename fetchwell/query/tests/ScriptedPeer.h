#pragma once
// A scripted Study Root query/retrieve peer on DCMTK's DcmSCP, in the test process:
// it records every request (command, message ID, identifier, move destination) and
// every C-CANCEL, and answers from a script, for what an archive will not do (chosen
// character sets, pending 0xFF01, silence, counters, error comments, slow answers).

#include <dcmtk/dcmdata/dctagkey.h>

#include <QByteArray>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fetchwell::testpeer {

struct RecordedRequest {
    quint16 commandField = 0;
    quint16 messageId = 0;
    std::map<DcmTagKey, std::string> identifier;  // every element, as sent
    std::string moveDestination;
    std::string level() const;
};

struct PeerResponse {
    quint16 status = 0xFF00;
    std::map<DcmTagKey, std::string> identifier;  // C-FIND pending responses
    int delayMs = 0;      // waits before answering; a C-CANCEL meanwhile ends with 0xFE00
    bool silent = false;  // answers nothing more to this request
    std::string errorComment;
    quint16 remaining = 0, completed = 0, failed = 0, warning = 0;  // C-MOVE
    bool asMoveResponse = false;  // a C-FIND answered with a C-MOVE response
};

using PeerScript = std::function<std::vector<PeerResponse>(const RecordedRequest&)>;

class ScriptedPeer {
public:
    explicit ScriptedPeer(PeerScript script, const char* aeTitle = "SCRIPTED");
    ~ScriptedPeer();  // stops and joins the peer's thread

    int port() const { return m_port; }
    std::vector<RecordedRequest> requests() const;
    // Message IDs of the requests that a C-CANCEL ended.
    std::vector<quint16> cancelled() const;
    int associations() const;
    // Waits (bounded) until the peer has recorded `count` requests.
    bool waitForRequests(size_t count) const;

    struct Private;

private:
    std::unique_ptr<Private> d;
    std::thread m_thread;
    int m_port = 0;
};

// A pending study response of the given values.
PeerResponse Study(const std::map<DcmTagKey, std::string>& values, quint16 status = 0xFF00);
PeerResponse Final(quint16 status = 0x0000);
// No answer at all: the request is left waiting, also when it is cancelled.
PeerResponse Silence();

}  // namespace fetchwell::testpeer
