// The retrieve worker and its C-MOVE client against a scripted peer on 127.0.0.1: the
// request, the counters, the final statuses and their texts, silence and cancel.

#include "fetchwell/query/tests/RecordingReports.h"
#include "fetchwell/query/tests/ScriptedPeer.h"
#include "fetchwell/receiver/tests/ReceiverFixture.h"
#include "fetchwell/retrieve/RetrieveClient.h"
#include "fetchwell/retrieve/RetrieveWorker.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdeftag.h>

#include <thread>

namespace fetchwell {

namespace {

using namespace testpeer;

constexpr quint16 kMoveRequest = 0x0021;

PeerResponse Pending(quint16 remaining, quint16 completed, int delayMs = 0)
{
    PeerResponse response;
    response.status = 0xFF00;
    response.remaining = remaining;
    response.completed = completed;
    response.delayMs = delayMs;
    return response;
}

PeerResponse FinalWithComment(quint16 status, const char* comment)
{
    PeerResponse response = Final(status);
    response.errorComment = comment;
    return response;
}

class RetrieveWorkerTest : public ReceiverFixture {
protected:
    RetrieveRequest RequestTo(int peerPort) const
    {
        RetrieveRequest request;
        CDicomNode node;
        node.IPAddress = QStringLiteral("127.0.0.1");
        node.AETitle = QStringLiteral("SCRIPTED");
        node.Port = QString::number(peerPort);
        request.station = ChooseNode(node);
        request.localAe = QStringLiteral("FETCHWELL");
        request.studyInstanceUid = QStringLiteral("1.2.3");
        request.seriesInstanceUid = QStringLiteral("1.2.3.4");
        request.autoClose = true;
        return request;
    }

    // Without a receiver the event stands for one that has ended its association.
    void Run(const RetrieveRequest& request, CRetrieveClient& client, RecordingReports& reports)
    {
        state.event.set();
        RunRetrieval(request, {client, &log, reports, closing, state});
    }

    std::atomic<bool> closing{false};
};

TEST_F(RetrieveWorkerTest, MovesTheSeriesToItselfAndFollowsThePendingResponses)
{
    ScriptedPeer peer([](const RecordedRequest&) {
        return std::vector<PeerResponse>{Pending(3, 1), Pending(2, 2), Final()};
    });
    CRetrieveClient client;
    RecordingReports reports;
    Run(RequestTo(peer.port()), client, reports);

    const std::vector<RecordedRequest> sent = peer.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].commandField, kMoveRequest);
    EXPECT_EQ(sent[0].messageId, 501);
    EXPECT_EQ(sent[0].moveDestination, "FETCHWELL");
    EXPECT_EQ(sent[0].identifier.at(DCM_QueryRetrieveLevel), "SERIES");
    EXPECT_EQ(sent[0].identifier.at(DCM_StudyInstanceUID), "1.2.3");
    EXPECT_EQ(sent[0].identifier.at(DCM_SeriesInstanceUID), "1.2.3.4");
    EXPECT_EQ(sent[0].identifier.size(), 3u);

    const MoveCounters counters = client.Counters();
    EXPECT_EQ(counters.remaining, 2);
    EXPECT_EQ(counters.completed, 2);
    EXPECT_EQ(counters.failed, 0);
    EXPECT_EQ(counters.warning, 0);
    EXPECT_FALSE(client.HasAssociation());
    EXPECT_EQ(reports.lastStatus(), "Study was retrieved successfully.");
    EXPECT_TRUE(reports.postClose);
    EXPECT_EQ(reports.lastButtonState(WorkerButton::Retrieve), 1);
    EXPECT_EQ(reports.lastButtonState(WorkerButton::Options), 1);
    EXPECT_TRUE(LogHasInOrder({"Starting retrieval process.", "Connecting to server.",
                               "Sending retrieval request for Study-1.2.3, Series-1.2.3.4",
                               "Study was retrieved successfully."}));
}

TEST_F(RetrieveWorkerTest, FinalStatusesShowTheirTexts)
{
    struct Case {
        std::vector<PeerResponse> responses;
        const char* status;
        const char* logLine;
    };
    const char* failed = "Communication with server failed. Study retrieval failed.";
    const std::string failedText = failed;
    const Case cases[] = {
        {{Final(0xA801)}, "Move destination unknown.", "Unable to communicate with server. Study retrieval failed."},
        {{Final(0xA701)}, "Out of resource.", "Unable to communicate with server. Study retrieval failed."},
        {{Pending(1, 0), Final(0xA702)}, "Out of resource.", "Unable to communicate with server. Study retrieval failed."},
        {{Final(0xA900)}, "SOP class doesn't match.", "Unable to communicate with server. Study retrieval failed."},
        {{FinalWithComment(0xC000, "Disk full")}, "Disk full", "Unable to communicate with server. Study retrieval failed."},
        // A status the client does not name ends the C-MOVE at once, with no reason of its own.
        {{Final(0x0107), Final()}, "", "Unable to communicate with server. Study retrieval failed."},
        {{Final(0xB000)}, nullptr, "Unable to retrieve all files."},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer([&](const RecordedRequest&) { return c.responses; });
        CRetrieveClient client;
        RecordingReports reports;
        Run(RequestTo(peer.port()), client, reports);
        const QString expected = c.status ? QString::fromLatin1(failed) + QString::fromLatin1(c.status)
                                          : QStringLiteral("Unable to retrieve all files for the study.");
        EXPECT_EQ(reports.lastStatus().toStdString(), expected.toStdString());
        EXPECT_FALSE(reports.postClose);
        EXPECT_FALSE(client.HasAssociation());
        EXPECT_TRUE(LogHasInOrder({"Sending retrieval request for Study-1.2.3, Series-1.2.3.4", c.logLine}));
    }
}

TEST_F(RetrieveWorkerTest, ALaterFailureNeverShowsAnEarlierOnesReason)
{
    std::atomic<int> moves{0};
    ScriptedPeer peer([&](const RecordedRequest&) {
        return std::vector<PeerResponse>{moves++ == 0 ? Final(0xA801) : Final(0xA123)};
    });
    CRetrieveClient client;
    RecordingReports first;
    Run(RequestTo(peer.port()), client, first);
    EXPECT_EQ(first.lastStatus(), "Communication with server failed. Study retrieval failed.Move destination unknown.");
    RecordingReports second;
    Run(RequestTo(peer.port()), client, second);
    EXPECT_EQ(second.lastStatus(), "Communication with server failed. Study retrieval failed.");
}

TEST_F(RetrieveWorkerTest, NoResponseWithinTheReceiveTimeOutAbortsTheAssociation)
{
    ScriptedPeer peer([](const RecordedRequest&) { return std::vector<PeerResponse>{Silence()}; });
    RequesterService service = MoveService();
    service.receiveTimeoutSeconds = 2;
    CRetrieveClient client(service);
    RecordingReports reports;
    Run(RequestTo(peer.port()), client, reports);
    EXPECT_EQ(reports.lastStatus(), "Unable to retrieve all files for the study.");
    EXPECT_FALSE(client.HasAssociation());
}

TEST_F(RetrieveWorkerTest, CancelReachesThePeerWithTheMovesMessageId)
{
    ScriptedPeer peer([](const RecordedRequest&) {
        std::vector<PeerResponse> responses;
        for (int i = 0; i < 50; ++i)
            responses.push_back(Pending(quint16(50 - i), quint16(i), 200));
        responses.push_back(Final());
        return responses;
    });
    CRetrieveClient client;
    RecordingReports reports;
    state.event.set();
    std::thread worker([&] { RunRetrieval(RequestTo(peer.port()), {client, &log, reports, closing, state}); });
    ASSERT_TRUE(peer.waitForRequests(1));
    client.Cancel();
    worker.join();

    EXPECT_EQ(peer.cancelled(), std::vector<quint16>{501});
    EXPECT_FALSE(reports.postClose);
    EXPECT_TRUE(LogHasInOrder({"Sending retrieval request for Study-1.2.3, Series-1.2.3.4",
                               "Retrieval is cancelled by user."}));
}

TEST_F(RetrieveWorkerTest, ConnectFailuresAndAMissingStation)
{
    CRetrieveClient client;
    RecordingReports refused;
    Run(RequestTo(testsupport::freeTcpPort()), client, refused);
    EXPECT_EQ(refused.lastStatus(), "Unable to connect to the server. Please check server configuration.");
    EXPECT_EQ(refused.lastButtonState(WorkerButton::Close), 1);
    EXPECT_EQ(refused.lastButtonState(WorkerButton::Retrieve), 1);
    EXPECT_TRUE(LogHasInOrder({"Starting retrieval process.", "Connecting to server.", "Unable to connect to server."}));

    RecordingReports missing;
    RetrieveRequest request = RequestTo(1);
    request.station.found = false;
    closing = true;
    Run(request, client, missing);
    EXPECT_EQ(missing.lastStatus(), "Cannot find network configuration for selected server.");
    EXPECT_EQ(missing.lastButtonState(WorkerButton::Close), 1);
    EXPECT_EQ(missing.lastButtonState(WorkerButton::Retrieve), -1);  // not while closing
}

}  // namespace

}  // namespace fetchwell
