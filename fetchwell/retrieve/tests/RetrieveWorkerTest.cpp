// The retrieve worker and its C-MOVE client against a scripted peer on 127.0.0.1: the
// request, the counters, the final statuses and their texts, silence and cancel; and
// the connect failures of both workers, this one's and the query's.

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "fetchwell/net/tests/PortThatDropsConnects.h"
#include "fetchwell/net/tests/RawResponder.h"
#include "fetchwell/query/QueryClient.h"
#include "fetchwell/query/QueryWorker.h"
#include "fetchwell/query/tests/RecordingReports.h"
#include "fetchwell/query/tests/ScriptedPeer.h"
#include "fetchwell/receiver/tests/ReceiverFixture.h"
#include "fetchwell/retrieve/RetrieveClient.h"
#include "fetchwell/retrieve/RetrieveWorker.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <functional>
#include <optional>
#include <thread>

namespace fetchwell {

namespace {

using namespace testpeer;

// Each test scripts the answers of a local peer, runs a worker against it to the end, and then
// compares what is left behind: the recorded status texts and button states, the log, the client's
// counters and association, and the requests the peer received. The retrieval runs block the
// calling thread, so a test that has to act during a run, or to time one, puts the worker on a
// second thread and joins it before reading the reports. The log, the receiver state and the
// closing flag belong to the fixture and are shared by all runs within one test, while the reports
// are new for each run.
constexpr quint16 kMoveRequest = 0x0021;

// Builds a 0xFF00 response, the status that tells the client more responses follow. Only the
// remaining and completed counts are set, so Pending(3, 1) announces four objects in total. The
// delay spaces the responses out when a test needs a move that lasts.
PeerResponse Pending(quint16 remaining, quint16 completed, int delayMs = 0)
{
    PeerResponse response;
    response.status = 0xFF00;
    response.remaining = remaining;
    response.completed = completed;
    response.delayMs = delayMs;
    return response;
}

// Starts from Final, so the response differs from a plain final one only in the error comment,
// which the client is expected to show as its reason.
PeerResponse FinalWithComment(quint16 status, const char* comment)
{
    PeerResponse response = Final(status);
    response.errorComment = comment;
    return response;
}

class RetrieveWorkerTest : public ReceiverFixture {
protected:
    // Only the port varies between tests. The other values are repeated in the expectations: the
    // local AE title comes back as the move destination, and the two UIDs appear in the identifier
    // and in the log line of the request, so a change here has to be made there too.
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
        // With automatic closing on, a postClose that stays false shows that the outcome held the
        // dialog open, not that closing was never asked for.
        request.autoClose = true;
        return request;
    }

    // Without a receiver the event stands for one that has ended its association.
    void Run(const RetrieveRequest& request, CRetrieveClient& client, RecordingReports& reports)
    {
        state.event.set();
        // Returns only when the retrieval is over, so callers can check the reports and the client
        // right after Run.
        RunRetrieval(request, {client, &log, reports, closing, state});
    }

    // Handed to both workers as the sign that their window is closing. The test framework builds a
    // fresh fixture for each test, so it starts false there, but a test that sets it has to set it
    // back before a run that needs it false.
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
    // An assertion rather than an expectation, because the checks below index the first request.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].commandField, kMoveRequest);
    EXPECT_EQ(sent[0].messageId, 501);
    EXPECT_EQ(sent[0].moveDestination, "FETCHWELL");
    EXPECT_EQ(sent[0].identifier.at(DCM_QueryRetrieveLevel), "SERIES");
    EXPECT_EQ(sent[0].identifier.at(DCM_StudyInstanceUID), "1.2.3");
    EXPECT_EQ(sent[0].identifier.at(DCM_SeriesInstanceUID), "1.2.3.4");
    // Together with the three values above, this proves that no other attribute goes into the
    // identifier.
    EXPECT_EQ(sent[0].identifier.size(), 3u);

    const MoveCounters counters = client.Counters();
    // The values of the last pending response, Pending(2, 2). The final response carries no counts
    // and must not wipe them.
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

// The objects the archive announces, against which a Success is checked: the largest
// count of any response, pending or final (an archive may answer Success before it
// has sent them all), and none from a retrieval before.
TEST_F(RetrieveWorkerTest, TheClientKeepsTheLargestCountOfObjectsAnyResponseAnnounced)
{
    // Only the completed count is set, so this response announces five objects.
    PeerResponse finalWithCounts = Final();
    finalWithCounts.completed = 5;
    const struct {
        std::vector<PeerResponse> responses;
        // The largest sum of the counts in one response: 3 + 1 and 2 + 2 both give 4, and 7 + 1 =
        // 8 outweighs the final 5. The order of the cases matters as well, since 5 after 8 and
        // then -1 after 5 would fail if a maximum survived from the retrieval before.
        int announced;
    } cases[] = {
        {{Pending(3, 1), Pending(2, 2), Final()}, 4},
        {{Pending(7, 1), finalWithCounts}, 8},
        {{finalWithCounts}, 5},
        {{Final()}, -1},  // no counts at all
    };
    CRetrieveClient client;  // one client for all: each retrieval starts afresh
    for (const auto& c : cases) {
        ScriptedPeer peer([&](const RecordedRequest&) { return c.responses; });
        RecordingReports reports;
        Run(RequestTo(peer.port()), client, reports);
        EXPECT_EQ(client.AnnouncedObjects(), c.announced);
    }
}

TEST_F(RetrieveWorkerTest, FinalStatusesShowTheirTexts)
{
    struct Case {
        std::vector<PeerResponse> responses;
        // The reason expected straight after the general failure text. An empty string means the
        // general text stands alone, and a null pointer selects the text for an incomplete study
        // instead.
        const char* status;
        const char* logLine;
    };
    const char* failed = "Communication with server failed. Study retrieval failed.";
    const std::string failedText = failed;
    // 0xA701 and 0xA702 share one text, the latter also after a pending response, while 0xC000
    // takes its reason from the peer's error comment. The success queued behind 0x0107 would turn
    // that case into a completed retrieval if the client went on reading.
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
        // No space separates the two parts: 0xA801 gives "Study retrieval failed.Move destination
        // unknown."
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
    // Counts the moves across both runs: the first gets 0xA801, which has a text, the second
    // 0xA123, which has none. It is atomic because the peer answers while the test's own thread is
    // blocked in Run.
    std::atomic<int> moves{0};
    ScriptedPeer peer([&](const RecordedRequest&) {
        return std::vector<PeerResponse>{moves++ == 0 ? Final(0xA801) : Final(0xA123)};
    });
    CRetrieveClient client;
    RecordingReports first;
    Run(RequestTo(peer.port()), client, first);
    EXPECT_EQ(first.lastStatus(), "Communication with server failed. Study retrieval failed.Move destination unknown.");
    RecordingReports second;
    // The same client runs again, since a reason left over from the first move could only show
    // through it. The new reports object rules out reading the first run's status by mistake.
    Run(RequestTo(peer.port()), client, second);
    EXPECT_EQ(second.lastStatus(), "Communication with server failed. Study retrieval failed.");
}

TEST_F(RetrieveWorkerTest, NoResponseWithinTheReceiveTimeOutAbortsTheAssociation)
{
    ScriptedPeer peer([](const RecordedRequest&) { return std::vector<PeerResponse>{Silence()}; });
    RequesterService service = MoveService();
    // Shortens the wait for this test alone; the service is otherwise what MoveService supplies.
    service.receiveTimeoutSeconds = 2;
    CRetrieveClient client(service);
    RecordingReports reports;
    Run(RequestTo(peer.port()), client, reports);
    // Silence ends in the text for an incomplete study, the same as status 0xB000, and not in the
    // one for failed communication.
    EXPECT_EQ(reports.lastStatus(), "Unable to retrieve all files for the study.");
    EXPECT_FALSE(client.HasAssociation());
}

TEST_F(RetrieveWorkerTest, CancelReachesThePeerWithTheMovesMessageId)
{
    ScriptedPeer peer([](const RecordedRequest&) {
        std::vector<PeerResponse> responses;
        // Runs from Pending(50, 0) to Pending(1, 49). At 200 ms each the script lasts about ten
        // seconds, which leaves ample time for the cancel to arrive while the move is still going
        // on.
        for (int i = 0; i < 50; ++i)
            responses.push_back(Pending(quint16(50 - i), quint16(i), 200));
        responses.push_back(Final());
        return responses;
    });
    CRetrieveClient client;
    RecordingReports reports;
    // The preparation Run would do, needed here because the worker is started directly on its own
    // thread.
    state.event.set();
    std::thread worker([&] { RunRetrieval(RequestTo(peer.port()), {client, &log, reports, closing, state}); });
    // The cancel has to follow the request. Given earlier, it would end the run before there was a
    // move for the peer to see cancelled.
    ASSERT_TRUE(peer.waitForRequests(1));
    client.Cancel();
    worker.join();

    // Exactly one cancel, carrying the message ID that the C-MOVE request itself went out with.
    EXPECT_EQ(peer.cancelled(), std::vector<quint16>{501});
    EXPECT_FALSE(reports.postClose);
    EXPECT_TRUE(LogHasInOrder({"Sending retrieval request for Study-1.2.3, Series-1.2.3.4",
                               "Retrieval is cancelled by user."}));
}

// Both workers, the query's and the retrieval's, with a station that refuses the
// connection, one that accepts the service in a transfer syntax that was not proposed
// (it supports the service: the communication failed, and the log says why) and one
// missing from the list: the texts in the status line, the buttons given back, and a
// missing station reported even while the dialog closes.
TEST_F(RetrieveWorkerTest, BothWorkersShowTheirTextsForConnectFailuresAndAMissingStation)
{
    using RunWorker = std::function<void(const StationChoice&, RecordingReports&)>;
    const RunWorker query = [this](const StationChoice& station, RecordingReports& reports) {
        QueryRequest request;
        request.station = station;
        request.localAe = QStringLiteral("FETCHWELL");
        request.repertoire = common::FindCharacterRepertoire("ISO_IR 100");
        request.criteria.from = QDate(2024, 3, 1);
        request.criteria.to = QDate(2024, 3, 7);
        CQueryClient client;
        RunQuery(request, {client, &log, reports, closing});
    };
    const RunWorker retrieve = [this](const StationChoice& station, RecordingReports& reports) {
        // The port is a placeholder, as the station is replaced on the next line.
        RetrieveRequest request = RequestTo(1);
        request.station = station;
        CRetrieveClient client;
        Run(request, client, reports);
    };
    const struct {
        const char* worker;
        RunWorker run;
        const char* service;
        WorkerButton command;
        QStringList connectLog;
        const char* communicationFailed;
        const char* communicationLog;
        // For the retrieval, -1 is expected in place of the 1 seen when the command button is
        // given back, so a missing station during closing leaves that button alone.
        std::optional<int> commandAfterMissingWhileClosing;  // none: not part of the case
    } workers[] = {
        {"query", query, UID_FINDStudyRootQueryRetrieveInformationModel, WorkerButton::Query,
         {"=== Start Querying ===", "Connecting to server", "Unable to connect to server."},
         "Query module failed communicating with server.", "Unable to communiate with server. Querying failed.",
         std::nullopt},
        {"retrieve", retrieve, UID_MOVEStudyRootQueryRetrieveInformationModel, WorkerButton::Retrieve,
         {"Starting retrieval process.", "Connecting to server.", "Unable to connect to server."},
         "Communication with server failed. Study retrieval failed.",
         "Unable to communicate with server. Study retrieval failed.", -1},
    };
    for (const auto& w : workers) {
        SCOPED_TRACE(w.worker);
        // The previous worker's pass ends with the flag set, and the first two cases need it
        // clear.
        closing = false;
        RecordingReports refused;
        // A port taken from the free ones has no listener, so the connection is refused at once.
        w.run(RequestTo(testsupport::freeTcpPort()).station, refused);
        EXPECT_EQ(refused.lastStatus(), "Unable to connect to the server. Please check server configuration.");
        EXPECT_EQ(refused.lastButtonState(w.command), 1);
        EXPECT_EQ(refused.lastButtonState(WorkerButton::Close), 1);
        EXPECT_TRUE(LogHasInOrder(w.connectLog));

        {
            RecordingReports unproposed;
            // The second argument is the transfer syntax the responder accepts, here one the
            // client did not propose. The association therefore fails during negotiation, before
            // any request is sent.
            RawResponder archive([](RawResponder& peer) { peer.PeerAborts(); }, UID_BigEndianExplicitTransferSyntax);
            w.run(RequestTo(archive.port()).station, unproposed);
            // The status line shows the general text without a reason; the detail is expected only
            // in the log.
            EXPECT_EQ(unproposed.lastStatus().toStdString(), w.communicationFailed);
            EXPECT_EQ(unproposed.lastButtonState(w.command), 1);
            EXPECT_EQ(unproposed.lastButtonState(WorkerButton::Close), 1);
            const QString reason = QStringLiteral("Reason: The peer accepted %1 in transfer syntax %2, which was not "
                                                  "proposed; the association was aborted")
                                       .arg(w.service, UID_BigEndianExplicitTransferSyntax);
            EXPECT_TRUE(LogHasInOrder({w.communicationLog, reason}));
        }

        closing = true;
        RecordingReports missing;
        // A default-constructed choice stands for a station that is not in the list.
        w.run(StationChoice(), missing);
        EXPECT_EQ(missing.lastStatus(), "Cannot find network configuration for selected server.");
        EXPECT_EQ(missing.lastButtonState(WorkerButton::Close), 1);
        if (w.commandAfterMissingWhileClosing) {
            EXPECT_EQ(missing.lastButtonState(w.command), *w.commandAfterMissingWhileClosing);
        }
        EXPECT_FALSE(missing.fillList);
    }
}

// A Close that comes after the window started a worker but before the worker runs:
// its cancel or abort ends the worker's connect at once, instead of being forgotten
// when the worker begins and leaving the connect to a station that drops connection
// attempts to the window's later abort.
TEST_F(RetrieveWorkerTest, BothWorkersEndAtOnceOnASignalGivenBeforeTheyRun)
{
    PortThatDropsConnects station;
    // Without a full queue the connect might succeed, and the test would no longer show that the
    // signal is what ends the wait.
    ASSERT_TRUE(station.full());
    const RetrieveRequest retrieveRequest = RequestTo(station.port());
    QueryRequest queryRequest;
    queryRequest.station = retrieveRequest.station;
    queryRequest.localAe = retrieveRequest.localAe;
    closing = true;  // as the window's Close leaves it
    for (const bool query : {true, false}) {
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(std::string(query ? "query" : "retrieval") + (cancel ? ", cancel" : ", abort"));
            CQueryClient queryClient;
            CRetrieveClient retrieveClient;
            RecordingReports reports;
            std::function<void()> signal;
            if (query) {
                // The order is reset, signal, run, as when a window clears old signals before it
                // starts the worker. A reset after the signal would erase it, and so would a
                // worker that cleared signals on entry, which is the case this test guards
                // against.
                queryClient.ResetSignals();
                // The two lambdas have different types, so one is wrapped in std::function to give
                // the conditional a common type.
                signal = cancel ? std::function<void()>([&] { queryClient.Cancel(); }) : [&] { queryClient.Abort(); };
            } else {
                retrieveClient.ResetSignals();
                signal = cancel ? std::function<void()>([&] { retrieveClient.Cancel(); })
                                : [&] { retrieveClient.Abort(); };
            }
            signal();
            std::atomic<bool> ended{false};
            // Runs on a second thread so that a connect that hangs shows up as a missed one-second
            // limit instead of blocking the test.
            std::thread worker([&] {
                if (query)
                    RunQuery(queryRequest, {queryClient, &log, reports, closing});
                else
                    Run(retrieveRequest, retrieveClient, reports);
                ended = true;
            });
            const bool endedAtOnce = QTest::qWaitFor([&] { return ended.load(); }, 1000);
            if (!endedAtOnce)
                query ? queryClient.Abort() : retrieveClient.Abort();  // the connect waits on: end it
            // The thread uses the clients, the reports and the flag of this pass by reference, so
            // it has to finish before they go out of scope and before the reports are read.
            worker.join();
            EXPECT_TRUE(endedAtOnce);
            // Cancel and abort are expected to leave the same log text; only the kind of worker
            // changes it.
            EXPECT_TRUE(LogHasInOrder({query ? "Query process was cancelled by user." : "Retrieval is cancelled by user."}));
            EXPECT_FALSE(reports.fillList);
            EXPECT_FALSE(reports.postClose);
        }
    }
}

}  // namespace

}  // namespace fetchwell
