/*
 * Runs a DCMTK SCP on a thread of its own and answers C-FIND and C-MOVE requests with whatever the
 * test's script returns for them. The constructor binds the port and starts the thread; each
 * request then passes through handleIncomingCommand, which records it, and Answer, which calls the
 * script and sends the responses. The peer's thread and the test's thread meet in Private, where a
 * mutex guards the recorded lists and the association count, and stop is atomic. The script runs
 * on the peer's thread, so whatever it captures must outlive the peer and tolerate that.
 */
#include "ScriptedPeer.h"

#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/scp.h>

#include <atomic>
#include <chrono>

namespace fetchwell::testpeer {

namespace {

std::map<DcmTagKey, std::string> ElementsOf(DcmDataset* dataset)
{
    std::map<DcmTagKey, std::string> values;
    if (!dataset)
        return values;
    for (unsigned long i = 0; i < dataset->card(); ++i) {
        DcmElement* element = dataset->getElement(i);
        OFString value;
        // value is new for each element, so an element without a string form is recorded as an
        // empty string and its tag still shows up in the map.
        element->getOFStringArray(value);
        values[element->getTag()] = value.c_str();
    }
    return values;
}

std::unique_ptr<DcmDataset> DatasetOf(const std::map<DcmTagKey, std::string>& values)
{
    auto dataset = std::make_unique<DcmDataset>();
    for (const auto& [tag, value] : values)
        dataset->putAndInsertOFStringArray(tag, value.c_str());
    return dataset;
}

}  // namespace

std::string RecordedRequest::level() const
{
    const auto found = identifier.find(DCM_QueryRetrieveLevel);
    return found == identifier.end() ? std::string() : found->second;
}

PeerResponse Study(const std::map<DcmTagKey, std::string>& values, quint16 status)
{
    PeerResponse response;
    response.status = status;
    response.identifier = values;
    return response;
}

PeerResponse Final(quint16 status)
{
    PeerResponse response;
    response.status = status;
    return response;
}

PeerResponse Silence()
{
    PeerResponse response;
    response.silent = true;
    return response;
}

// Lives inside the Private it refers to, so m_owner is valid for as long as this object is.
class PeerScp : public DcmSCP {
public:
    PeerScp(ScriptedPeer::Private& owner) : m_owner(owner) {}

protected:
    OFBool stopAfterConnectionTimeout() override;
    OFBool stopAfterCurrentAssociation() override;
    void notifyAssociationAcknowledge() override;
    OFCondition handleIncomingCommand(T_DIMSE_Message* message, const DcmPresentationContextInfo& info) override;

private:
    OFCondition Answer(const RecordedRequest& request, T_ASC_PresentationContextID presId, const OFString& sopClass);
    bool WaitWatchingForCancel(int delayMs, T_ASC_PresentationContextID presId, quint16 messageId);
    ScriptedPeer::Private& m_owner;
};

struct ScriptedPeer::Private {
    PeerScript script;
    std::atomic<bool> stop{false};
    mutable std::mutex mutex;
    std::vector<RecordedRequest> requests;
    std::vector<quint16> cancelled;
    int associations = 0;
    // Declared last, so it is built after the members it uses and destroyed before them. Its
    // constructor only stores the reference, which is why passing *this this early is fine.
    PeerScp scp{*this};
};

// DcmSCP asks this each time a wait for a connection runs out, which is how an idle peer notices
// stop.
OFBool PeerScp::stopAfterConnectionTimeout()
{
    return m_owner.stop.load();
}

OFBool PeerScp::stopAfterCurrentAssociation()
{
    return m_owner.stop.load();
}

void PeerScp::notifyAssociationAcknowledge()
{
    const std::lock_guard<std::mutex> lock(m_owner.mutex);
    ++m_owner.associations;
}

// Returns true only when a cancel arrived. The deadline and a stop both give false, so the
// scripted response is still sent in those cases.
bool PeerScp::WaitWatchingForCancel(int delayMs, T_ASC_PresentationContextID presId, quint16 messageId)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    for (;;) {
        // Checked before the deadline, so even a delay of 0 looks once for a cancel that is
        // already there.
        if (checkForCANCEL(presId, messageId).good()) {
            const std::lock_guard<std::mutex> lock(m_owner.mutex);
            m_owner.cancelled.push_back(messageId);
            return true;
        }
        if (std::chrono::steady_clock::now() >= end || m_owner.stop.load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

OFCondition PeerScp::Answer(const RecordedRequest& request, T_ASC_PresentationContextID presId,
                            const OFString& sopClass)
{
    const bool move = request.commandField == DIMSE_C_MOVE_RQ;
    for (const PeerResponse& response : m_owner.script(request)) {
        // Ends the script for this request: responses after a silent one are dropped and its delay
        // is not waited for. EC_Normal keeps the association open.
        if (response.silent)
            return EC_Normal;
        quint16 status = response.status;
        // A cancel replaces the scripted status. With two pending responses of 200 ms each and a
        // cancel after 50 ms, the client gets a single 0xFE00 without identifier, and the loop
        // ends below.
        if (WaitWatchingForCancel(response.delayMs, presId, request.messageId))
            status = 0xFE00;
        std::unique_ptr<DcmDataset> identifier;
        // Only pending C-FIND responses carry an identifier; for other statuses the pointer stays
        // null.
        if (!move && (status == 0xFF00 || status == 0xFF01))
            identifier = DatasetOf(response.identifier);
        std::unique_ptr<DcmDataset> detail;
        if (!response.errorComment.empty())
            detail = DatasetOf({{DCM_ErrorComment, response.errorComment}});
        const OFCondition sent =
            move || response.asMoveResponse
                ? sendMOVEResponse(presId, request.messageId, sopClass, nullptr, status, detail.get(),
                                   response.remaining, response.completed, response.failed, response.warning)
                : sendFINDResponse(presId, request.messageId, sopClass, identifier.get(), status, detail.get());
        if (sent.bad() || status == 0xFE00)
            return sent;
    }
    return EC_Normal;
}

OFCondition PeerScp::handleIncomingCommand(T_DIMSE_Message* message, const DcmPresentationContextInfo& info)
{
    RecordedRequest request;
    request.commandField = quint16(message->CommandField);
    DcmDataset* dataset = nullptr;
    OFCondition received = EC_Normal;
    if (message->CommandField == DIMSE_C_FIND_RQ) {
        request.messageId = message->msg.CFindRQ.MessageID;
        received = receiveFINDRequest(message->msg.CFindRQ, info.presentationContextID, dataset);
    } else if (message->CommandField == DIMSE_C_MOVE_RQ) {
        request.messageId = message->msg.CMoveRQ.MessageID;
        OFString destination;
        received = receiveMOVERequest(message->msg.CMoveRQ, info.presentationContextID, dataset, destination);
        request.moveDestination = destination.c_str();
    } else if (message->CommandField == DIMSE_C_CANCEL_RQ) {
        return EC_Normal;  // a cancel of a request left silent, or already answered
    } else {
        // Other commands, such as the C-ECHO of the verification context, get the base class's
        // handling and are not recorded.
        return DcmSCP::handleIncomingCommand(message, info);
    }
    if (received.bad())
        return received;
    request.identifier = ElementsOf(dataset);
    // ElementsOf has copied the values, and the dataset that the receive call allocated belongs to
    // this function.
    delete dataset;
    {
        // Recorded before answering, so waitForRequests can see a request whose answer is slow or
        // silent. The block releases the mutex before Answer, which may lock it again on a cancel;
        // holding it would deadlock.
        const std::lock_guard<std::mutex> lock(m_owner.mutex);
        m_owner.requests.push_back(request);
    }
    return Answer(request, info.presentationContextID, info.abstractSyntax);
}

ScriptedPeer::ScriptedPeer(PeerScript script, const char* aeTitle) : d(std::make_unique<Private>())
{
    d->script = std::move(script);
    m_port = testsupport::freeTcpPort();
    DcmSCPConfig& config = d->scp.getConfig();
    config.setAETitle(aeTitle);
    config.setPort(Uint16(m_port));
    // Together with the one-second timeout this makes the accept loop return regularly to
    // stopAfterConnectionTimeout. With blocking waits an idle peer would never see stop, and the
    // destructor's join would hang.
    config.setConnectionBlockingMode(DUL_NOBLOCK);
    config.setConnectionTimeout(1);
    config.setHostLookupEnabled(OFFalse);
    const OFList<OFString> syntaxes{UID_LittleEndianExplicitTransferSyntax, UID_LittleEndianImplicitTransferSyntax};
    for (const char* sopClass : {UID_FINDStudyRootQueryRetrieveInformationModel,
                                 UID_MOVEStudyRootQueryRetrieveInformationModel, UID_VerificationSOPClass})
        config.addPresentationContext(sopClass, syntaxes);
    // Bound here, so that the peer is ready when the constructor returns.
    if (d->scp.openListenPort().good())
        m_thread = std::thread([this] { d->scp.acceptAssociations(); });
}

ScriptedPeer::~ScriptedPeer()
{
    // Must be set before the join. It is looked at between associations, so the join can last
    // until an open association ends.
    d->stop.store(true);
    // There is no thread to join when the port could not be opened.
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<RecordedRequest> ScriptedPeer::requests() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

std::vector<quint16> ScriptedPeer::cancelled() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->cancelled;
}

bool ScriptedPeer::waitForRequests(size_t count) const
{
    // Polls for about ten seconds at most, 1000 rounds of 10 ms, and takes the lock afresh in each
    // round so that the peer can record meanwhile.
    for (int i = 0; i < 1000 && requests().size() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read again because the loop also ends when the time is up.
    return requests().size() >= count;
}

int ScriptedPeer::associations() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->associations;
}

}  // namespace fetchwell::testpeer
