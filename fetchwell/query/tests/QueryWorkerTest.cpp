// The query worker and its C-FIND client against a scripted peer on 127.0.0.1: the
// identifiers sent, the responses' character sets, pending 0xFF01, a study without
// UID, final failures, silence, cancel and abort.

#include "ScriptedPeer.h"
#include "RecordingReports.h"

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "fetchwell/query/QueryClient.h"
#include "fetchwell/query/QueryWorker.h"
#include "fetchwell/receiver/tests/ReceiverFixture.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdeftag.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <thread>

using common::FindCharacterRepertoire;

namespace fetchwell {

namespace {

using namespace testpeer;

// The command field of a C-FIND request, compared with what the peer recorded.
constexpr quint16 kFindRequest = 0x0020;

// A series-level answer built with the study helper, since both are just a list of elements. It
// passes no Study Instance UID, so a test that finds one in the series record knows that it came
// from the client's own request.
PeerResponse Series(const std::string& modality, const std::string& uid)
{
    return Study({{DCM_Modality, modality}, {DCM_SeriesInstanceUID, uid}, {DCM_SeriesNumber, "1"}});
}

// Studies U1 and U2 of Smith, each with one CT series.
std::vector<PeerResponse> TwoStudies(const RecordedRequest& request)
{
    // One script serves both levels, chosen by the query level of the request.
    if (request.level() == "STUDY")
        return {Study({{DCM_PatientName, "SMITH^JOHN"}, {DCM_PatientID, "P1"}, {DCM_StudyInstanceUID, "1.2.3.1"},
                       {DCM_StudyDate, "20240302"}}),
                Study({{DCM_PatientName, "SMITH^JANE"}, {DCM_PatientID, "P2"}, {DCM_StudyInstanceUID, "1.2.3.2"},
                       {DCM_StudyDate, "20240303"}}),
                Final()};
    return {Series("CT", request.identifier.at(DCM_StudyInstanceUID) + ".1"), Final()};
}

// Keeps an element that was sent empty apart from one that was not sent: the first gives an empty
// string, the second "<absent>".
std::string Value(const RecordedRequest& request, const DcmTagKey& tag)
{
    const auto found = request.identifier.find(tag);
    return found == request.identifier.end() ? std::string("<absent>") : found->second;
}

// Shared ground for the worker tests: a request to a scripted peer on this machine, a closing
// flag, and the log that the fixture passes to the worker. Tests that only need the outcome call
// Run, which returns when the query is over; those that must step in during a query use
// RunningQuery with the same flag and log.
class QueryWorkerTest : public ReceiverFixture {
protected:
    // The station as the dialog chooses it from a stored list.
    QueryRequest RequestTo(int peerPort, const QString& storedPortSuffix = QString()) const
    {
        QueryRequest request;
        // The station is stored as "Peer" with a padded AE title and looked up as "peer", so every
        // test that connects also depends on a lookup that ignores case. The suffix lets a test
        // store a port text such as "104x".
        const CDicomNodeList stations{CDicomNode(QStringLiteral("Peer"), QStringLiteral("127.0.0.1"),
                                                 QStringLiteral(" SCRIPTED "),
                                                 QString::number(peerPort) + storedPortSuffix)};
        request.station = ChooseStation(stations, QStringLiteral("peer"));
        request.localAe = QStringLiteral("FETCHWELL");
        request.repertoire = FindCharacterRepertoire("ISO_IR 100");
        // These two dates become the range 20240301-20240307 in the study request.
        request.criteria.from = QDate(2024, 3, 1);
        request.criteria.to = QDate(2024, 3, 7);
        return request;
    }

    // Runs on the test's own thread, so the reports can be read without waiting as soon as it
    // returns.
    void Run(const QueryRequest& request, CQueryClient& client, RecordingReports& reports)
    {
        RunQuery(request, {client, &log, reports, closing});
    }

    // The worker gets this by reference and may read it from another thread, hence the atomic. It
    // has to outlive the query.
    std::atomic<bool> closing{false};
};

// The complete good case: one study request with all criteria filled in, then one series request
// for each of the two studies, three in all.
TEST_F(QueryWorkerTest, SendsTheCriteriaThenAsksForTheSeriesOfEachStudyOnOneAssociation)
{
    ScriptedPeer peer(TwoStudies);
    CQueryClient client;
    RecordingReports reports;
    QueryRequest request = RequestTo(peer.port());
    request.criteria.lastName = QStringLiteral("SMITH");
    request.criteria.firstName = QStringLiteral("JOHN");
    request.criteria.patientId = QStringLiteral("P1");
    request.criteria.accessionNumber = QStringLiteral("ACC7");
    request.criteria.studyId = QStringLiteral("S9");
    request.listGeneration = 5;
    Run(request, client, reports);

    const std::vector<RecordedRequest> sent = peer.requests();
    ASSERT_EQ(sent.size(), 3u);
    const RecordedRequest& study = sent[0];
    EXPECT_EQ(study.commandField, kFindRequest);
    EXPECT_EQ(study.messageId, 611);
    EXPECT_EQ(study.level(), "STUDY");
    // The name is wrapped in wildcards, while the other criteria go out as entered.
    EXPECT_EQ(Value(study, DCM_PatientName), "*SMITH^JOHN*");
    EXPECT_EQ(Value(study, DCM_StudyDate), "20240301-20240307");
    EXPECT_EQ(Value(study, DCM_PatientID), "P1");
    EXPECT_EQ(Value(study, DCM_AccessionNumber), "ACC7");
    EXPECT_EQ(Value(study, DCM_StudyID), "S9");
    // Sent empty on purpose: in C-FIND an empty key matches any value and asks the station to
    // return it.
    EXPECT_EQ(Value(study, DCM_StudyInstanceUID), "");
    EXPECT_EQ(Value(study, DCM_SpecificCharacterSet), "ISO_IR 100");
    for (int i : {1, 2}) {
        // The series requests use the message ID of the study request again, so one ID serves a
        // cancel at either level.
        EXPECT_EQ(sent[size_t(i)].messageId, 611);
        EXPECT_EQ(sent[size_t(i)].level(), "SERIES");
        EXPECT_EQ(Value(sent[size_t(i)], DCM_StudyInstanceUID), "1.2.3." + std::to_string(i));
        EXPECT_EQ(Value(sent[size_t(i)], DCM_SeriesInstanceUID), "");
        EXPECT_EQ(Value(sent[size_t(i)], DCM_Modality), "");
        EXPECT_EQ(Value(sent[size_t(i)], DCM_SeriesNumber), "");
        // The series request holds no text that needs a character set, so the element is left out
        // and not sent empty.
        EXPECT_EQ(Value(sent[size_t(i)], DCM_SpecificCharacterSet), "<absent>");
    }
    // The three requests shared one association, and after a successful query the client no longer
    // holds it.
    EXPECT_EQ(peer.associations(), 1);
    EXPECT_FALSE(client.HasAssociation());

    ASSERT_EQ(reports.doneCalls, 1);
    EXPECT_TRUE(reports.fillList);
    // The generation set in the request comes back unchanged with the outcome.
    EXPECT_EQ(reports.listGeneration, 5u);
    ASSERT_EQ(reports.results.studies.size(), 2u);
    EXPECT_EQ(reports.results.studies[1].LastName, "SMITH");
    EXPECT_EQ(reports.results.studies[1].FirstName, "JANE");
    EXPECT_EQ(reports.results.studies[1].StudyDate, "20240303");
    ASSERT_EQ(reports.results.series.size(), 2u);
    // The peer's series answer did not carry this UID; it shows that the record was tied to the
    // second study asked.
    EXPECT_EQ(reports.results.series[1].StudyInstanceUID, "1.2.3.2");
    EXPECT_EQ(reports.results.series[1].SeriesInstanceUID, "1.2.3.2.1");
    EXPECT_EQ(reports.listStatus, "Study list was queried successfully.");
    EXPECT_EQ(reports.lastButtonState(WorkerButton::Query), 1);
    EXPECT_EQ(reports.lastButtonState(WorkerButton::Close), 1);
    EXPECT_TRUE(LogHasInOrder({"=== Start Querying ===", "Connecting to server", "Requesting study level.",
                               "Requesting series level.", "Querying succeed."}));
}

// Leading digits count and trailing letters are ignored, so "104x" gives 104. Cut to 16 bits,
// 70000 would become 4464 and -1 would become 65535; both are refused instead.
TEST(ChooseStation, TheStoredPortIsReadOnceAndNeverWrapped)
{
    const CDicomNodeList stations{CDicomNode("Main", "10.0.0.5", " ARCHIVE ", "104x"),
                                  CDicomNode("Old", "10.0.0.6", "OLD", "70000"),
                                  CDicomNode("Minus", "10.0.0.7", "MINUS", "-1")};
    const StationChoice main = ChooseStation(stations, "MAIN");
    ASSERT_TRUE(main.found);
    EXPECT_EQ(main.port, 104);
    // The AE title loses its padding, while the station name keeps its stored spelling although it
    // was looked up as "MAIN".
    EXPECT_EQ(main.node.AETitle, QString("ARCHIVE"));
    EXPECT_EQ(main.node.StationName, QString("Main"));
    // A port out of range ends like an unknown station: not found, with port 0.
    for (const char* refused : {"Old", "Minus", "Missing"}) {
        const StationChoice choice = ChooseStation(stations, refused);
        EXPECT_FALSE(choice.found) << refused;
        EXPECT_EQ(choice.port, 0) << refused;
    }
}

TEST_F(QueryWorkerTest, AStoredPortWithTrailingLettersReachesThePeerAndAnOutOfRangeOneIsRefused)
{
    ScriptedPeer peer(TwoStudies);
    CQueryClient client;
    RecordingReports reports;
    // The suffix makes the stored text the peer's port followed by "x"; three requests show that
    // the number was still read correctly.
    Run(RequestTo(peer.port(), "x"), client, reports);
    EXPECT_EQ(peer.requests().size(), 3u);
    EXPECT_EQ(reports.results.studies.size(), 2u);

    RecordingReports refused;
    // Modulo 65536 this is the port on which the peer listens, so a wrapped value would connect
    // and raise the association count to two.
    QueryRequest request = RequestTo(peer.port() + 65536);  // would wrap to the peer's port
    Run(request, client, refused);
    EXPECT_EQ(refused.lastStatus(), "Cannot find network configuration for selected server.");
    EXPECT_EQ(refused.lastButtonState(WorkerButton::Query), 1);
    EXPECT_EQ(peer.associations(), 1);
}

TEST_F(QueryWorkerTest, NameKeysFollowTheNameQueryValue)
{
    struct Case {
        const char* last;
        const char* first;
        std::string sent;
    };
    // A missing part leaves its side of the caret open, and a wildcard already typed is not
    // doubled: "SM*" and "J*" give "*SM*^J*", not "*SM*^J**". With both parts empty the key is
    // empty and not "*^*".
    const Case cases[] = {{"SMITH", "", "*SMITH^*"}, {"", "JOHN", "*^JOHN*"}, {"SM*", "J*", "*SM*^J*"}, {"", "", ""}};
    for (const Case& c : cases) {
        // Only the final response comes, so there is no study and no series request follows.
        ScriptedPeer peer([](const RecordedRequest&) { return std::vector<PeerResponse>{Final()}; });
        CQueryClient client;
        RecordingReports reports;
        QueryRequest request = RequestTo(peer.port());
        request.criteria.lastName = QString::fromLatin1(c.last);
        request.criteria.firstName = QString::fromLatin1(c.first);
        Run(request, client, reports);
        ASSERT_EQ(peer.requests().size(), 1u) << c.last << "^" << c.first;
        EXPECT_EQ(Value(peer.requests()[0], DCM_PatientName), c.sent) << c.last << "^" << c.first;
        EXPECT_EQ(reports.listStatus, "No data found against the request");
    }
}

TEST_F(QueryWorkerTest, ResponsesAreDecodedInTheirOwnCharacterSet)
{
    // UTF-8 for the first study; an empty Specific Character Set means Latin-1, not the
    // default repertoire; 0xFF01 is pending like 0xFF00.
    ScriptedPeer peer([](const RecordedRequest& request) -> std::vector<PeerResponse> {
        // Both studies get the same series answer, since only the number of series matters here.
        if (request.level() != "STUDY")
            return {Series("CT", "9.9"), Final()};
        // The same names are stored in two encodings: the u umlaut takes the two bytes C3 BC in
        // UTF-8 and the single byte FC in Latin-1. Read as Latin-1, the first name would show two
        // wrong characters in place of one.
        return {Study({{DCM_SpecificCharacterSet, "ISO_IR 192"},
                       {DCM_PatientName, "M\xc3\xbcller^J\xc3\xb6rg"},
                       {DCM_PatientID, "\xc3\x85SA"},
                       {DCM_StudyInstanceUID, "1.2.3.1"}}),
                Study({{DCM_SpecificCharacterSet, ""},
                       {DCM_PatientName, "M\xfcller^J\xf6rg"},
                       {DCM_StudyID, "\xc5ST"},
                       {DCM_StudyInstanceUID, "1.2.3.2"}},
                      0xFF01),
                Final()};
    });
    CQueryClient client;
    RecordingReports reports;
    Run(RequestTo(peer.port()), client, reports);

    ASSERT_EQ(reports.results.studies.size(), 2u);
    // Both studies must give the same text, which only works if the character set is chosen for
    // each response and not once for the query.
    for (const CQueryData& study : reports.results.studies) {
        EXPECT_EQ(study.LastName, QStringLiteral("M\u00fcller"));
        EXPECT_EQ(study.FirstName, QStringLiteral("J\u00f6rg"));
    }
    EXPECT_EQ(reports.results.studies[0].PatientID, QStringLiteral("\u00c5SA"));
    EXPECT_EQ(reports.results.studies[1].StudyID, QStringLiteral("\u00c5ST"));
    EXPECT_EQ(reports.results.series.size(), 2u);
}

TEST_F(QueryWorkerTest, StudyWithoutUidIsSkippedAndTheLaterStudiesAreAsked)
{
    ScriptedPeer peer([](const RecordedRequest& request) -> std::vector<PeerResponse> {
        if (request.level() != "STUDY")
            return {Series("DX", request.identifier.at(DCM_StudyInstanceUID) + ".1"), Final()};
        // Study B stands between two complete ones, so stopping at it would lose the series of C.
        return {Study({{DCM_PatientID, "A"}, {DCM_StudyInstanceUID, "1.2.3.1"}}), Study({{DCM_PatientID, "B"}}),
                Study({{DCM_PatientID, "C"}, {DCM_StudyInstanceUID, "1.2.3.3"}}), Final()};
    });
    CQueryClient client;
    RecordingReports reports;
    Run(RequestTo(peer.port()), client, reports);

    const std::vector<RecordedRequest> sent = peer.requests();
    // One study request and two series requests: B is passed over.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Value(sent[1], DCM_StudyInstanceUID), "1.2.3.1");
    EXPECT_EQ(Value(sent[2], DCM_StudyInstanceUID), "1.2.3.3");
    // B stays among the studies although no series was asked for it. Without a series it gets no
    // row when the list is filled by study.
    EXPECT_EQ(reports.results.studies.size(), 3u);
    EXPECT_EQ(reports.results.series.size(), 2u);
    EXPECT_TRUE(reports.fillList);
    EXPECT_EQ(reports.listStatus, "Study list was queried successfully.");
}

TEST_F(QueryWorkerTest, FinalFailureKeepsTheAssociationForTheNextQueryToTheSameStation)
{
    // Atomic because the script may run on the peer's thread. The level is tested first, so series
    // requests do not advance the count and only the very first study request fails.
    std::atomic<int> studyQueries{0};
    ScriptedPeer peer([&](const RecordedRequest& request) -> std::vector<PeerResponse> {
        if (request.level() == "STUDY" && studyQueries++ == 0)
            return {Final(0xA700)};
        return TwoStudies(request);
    });
    CQueryClient client;
    RecordingReports first;
    Run(RequestTo(peer.port()), client, first);
    EXPECT_EQ(first.lastStatus(), "Query module failed communicating with server.");
    EXPECT_FALSE(first.fillList);
    // The station did send a final response, so no answer is outstanding and the association can
    // carry another query.
    EXPECT_TRUE(client.HasAssociation());
    EXPECT_TRUE(LogHasInOrder({"Requesting study level.", "Unable to communiate with server. Querying failed.",
                               "Reason: DIMSE status 0xA700"}));

    RecordingReports second;
    Run(RequestTo(peer.port()), client, second);
    EXPECT_EQ(second.listStatus, "Study list was queried successfully.");
    EXPECT_EQ(second.results.studies.size(), 2u);
    // Still one association after two queries: the second used the one that was kept.
    EXPECT_EQ(peer.associations(), 1);
}

TEST_F(QueryWorkerTest, HeldAssociationIsNotUsedForAnotherStation)
{
    // Fails the query with a final status, which is what leaves the client holding an association.
    ScriptedPeer held([](const RecordedRequest&) { return std::vector<PeerResponse>{Final(0xA700)}; });
    ScriptedPeer other(TwoStudies);
    CQueryClient client;
    RecordingReports first;
    Run(RequestTo(held.port()), client, first);
    ASSERT_TRUE(client.HasAssociation());

    RecordingReports second;
    // Both stations have the same name, address and AE title and differ only in the port, so the
    // port has to be part of the comparison.
    Run(RequestTo(other.port()), client, second);
    // The count of one is the first query's request; the second one went to the other peer alone.
    EXPECT_EQ(held.requests().size(), 1u);
    EXPECT_EQ(other.requests().size(), 3u);
    EXPECT_EQ(second.results.studies.size(), 2u);
}

TEST_F(QueryWorkerTest, NoResponseWithinTheReceiveTimeOutAbortsAndTheNextQueryAssociatesAnew)
{
    std::atomic<int> studyQueries{0};
    ScriptedPeer peer([&](const RecordedRequest& request) -> std::vector<PeerResponse> {
        // Leaves the first study request without an answer, so only the receive time-out can end
        // the wait.
        if (request.level() == "STUDY" && studyQueries++ == 0)
            return {Silence()};
        return TwoStudies(request);
    });
    RequesterService service = FindService();
    // Shortens the wait so that the test takes seconds.
    service.receiveTimeoutSeconds = 2;
    CQueryClient client(service);
    RecordingReports first;
    Run(RequestTo(peer.port()), client, first);
    EXPECT_EQ(first.lastStatus(), "Query module failed communicating with server.");
    // After a time-out the answer may still arrive late. Giving up the association keeps the next
    // query from reading it as its own.
    EXPECT_FALSE(client.HasAssociation());

    RecordingReports second;
    Run(RequestTo(peer.port()), client, second);
    EXPECT_EQ(second.results.studies.size(), 2u);
    EXPECT_EQ(second.results.series.size(), 2u);
    // The second query had to connect again, unlike after a final failure status.
    EXPECT_EQ(peer.associations(), 2);
}

TEST_F(QueryWorkerTest, AResponseOfAnotherCommandIsAnInvalidCommand)
{
    ScriptedPeer peer([](const RecordedRequest&) {
        // The status itself means success, so only the kind of the response can make the query
        // fail.
        PeerResponse wrong = Final(0x0000);
        wrong.asMoveResponse = true;
        return std::vector<PeerResponse>{wrong};
    });
    CQueryClient client;
    RecordingReports reports;
    Run(RequestTo(peer.port()), client, reports);
    EXPECT_EQ(reports.lastStatus(), "Invalid command received from server. Please try again.");
    EXPECT_EQ(reports.lastButtonState(WorkerButton::Query), 1);
    EXPECT_FALSE(reports.fillList);
    EXPECT_FALSE(client.HasAssociation());  // dropped: nothing later reads its answers
    EXPECT_TRUE(LogHasInOrder({"Requesting study level.", "Invalid command received from server."}));
}

// Ends the sending side of this process's connections to `port`: their next write
// fails, as on a connection the network has lost.
void ShutDownSendingTo(int port)
{
    // Goes through the first 1024 descriptors of the process, because the client does not hand out
    // its socket. Descriptors that are closed, unconnected or no sockets make getpeername fail and
    // are passed over.
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in remote{};
        // Set anew on each pass, since getpeername overwrites it with the length of the address it
        // found.
        socklen_t length = sizeof remote;
        // Matching the remote port picks the client's end only. The peer's end of the same
        // connection is in this process too, but its remote port is the client's own.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &length) == 0 && remote.sin_family == AF_INET
            && ntohs(remote.sin_port) == port)
            ::shutdown(fd, SHUT_WR);
    }
}

TEST_F(QueryWorkerTest, ARequestThatCannotBeSentSaysSo)
{
    // The first query ends with a failure and keeps its association, whose connection
    // is then lost for sending; the next query to the same station cannot send on it.
    ScriptedPeer peer([](const RecordedRequest&) { return std::vector<PeerResponse>{Final(0xA700)}; });
    CQueryClient client;
    RecordingReports first;
    Run(RequestTo(peer.port()), client, first);
    ASSERT_TRUE(client.HasAssociation());
    // Only sending is shut down, so the client still holds an association that looks usable until
    // it writes.
    ShutDownSendingTo(peer.port());

    // Writing to a socket that is shut down for sending raises SIGPIPE, whose default action would
    // end the whole test process. Ignored, it leaves the write with an error that the client can
    // report; the former handler is put back afterwards.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);  // the failed write's signal
    RecordingReports second;
    Run(RequestTo(peer.port()), client, second);
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(second.lastStatus(), "Unable to send request to server. Please try again.");
    EXPECT_EQ(second.lastButtonState(WorkerButton::Query), 1);
    EXPECT_FALSE(second.fillList);
    EXPECT_FALSE(client.HasAssociation());
    // Just the first query's request: the second did not reach the peer, not even over a new
    // association.
    EXPECT_EQ(peer.requests().size(), 1u);
    EXPECT_TRUE(LogHasInOrder({"Requesting study level.", "Unable to send request to server."}));
    // Exactly one reason line, so the first query's failure did not log the same text.
    EXPECT_TRUE(LogMessages().filter("Reason: DIMSE Failed to send message").size() == 1);
}

// Runs the query on a thread of its own until the peer has its first request.
class RunningQuery {
public:
    // The request is copied into the thread, since callers pass a temporary that is gone once the
    // constructor returns. The client, the flag and the log are held by reference and have to
    // outlive this object, so tests declare it after them.
    RunningQuery(QueryWorkerTest& test, const QueryRequest& request, CQueryClient& client, std::atomic<bool>& closing,
                 CSysLog& log)
        : m_thread([&, request] { RunQuery(request, {client, &log, reports, closing}); })
    {
    }
    // Destroying a thread that is still joinable ends the process. Joining here also covers a test
    // that leaves early through a failed ASSERT.
    ~RunningQuery() { join(); }
    void join()
    {
        // Lets a test join by hand and the destructor come after it without a second join.
        if (m_thread.joinable())
            m_thread.join();
    }
    // Declared before the thread, so it exists when the worker starts and is destroyed after the
    // join. Tests read it after join(), when the worker no longer writes to it.
    RecordingReports reports;

private:
    std::thread m_thread;
};

// An answer slow enough to be interrupted: 50 responses with a delay of 200 ms each take about ten
// seconds, while no single gap comes near the receive time-out. Tests use it at the series level
// as well.
std::vector<PeerResponse> SlowStudies(int count)
{
    std::vector<PeerResponse> responses;
    for (int i = 0; i < count; ++i) {
        PeerResponse study = Study({{DCM_StudyInstanceUID, "1.2.3." + std::to_string(i)}});
        study.delayMs = 200;
        responses.push_back(study);
    }
    responses.push_back(Final());
    return responses;
}

TEST_F(QueryWorkerTest, CancelDuringTheStudyLevelReachesThePeerWithTheQuerysMessageId)
{
    ScriptedPeer peer([](const RecordedRequest&) { return SlowStudies(50); });
    CQueryClient client;
    RunningQuery query(*this, RequestTo(peer.port()), client, closing, log);
    // Once the peer has the request there is a running query to cancel; a cancel before that would
    // end the connect instead.
    ASSERT_TRUE(peer.waitForRequests(1));
    client.Cancel();
    // The outcome is complete only after the worker has ended, so the checks come after the join.
    query.join();

    // The cancel names the message ID of the request it ends, which is how the station finds it.
    EXPECT_EQ(peer.cancelled(), std::vector<quint16>{611});
    EXPECT_FALSE(query.reports.fillList);
    // Fewer than the 50 scripted studies: the query ended before the answer had run its course.
    EXPECT_LT(query.reports.results.studies.size(), 50u);
    EXPECT_TRUE(LogHasInOrder({"Requesting study level.", "Query process was cancelled by user."}));
}

TEST_F(QueryWorkerTest, CancelDuringTheSeriesStepAsksNoLaterStudy)
{
    ScriptedPeer peer([](const RecordedRequest& request) -> std::vector<PeerResponse> {
        // Three studies arrive at once, so an uncancelled query would send four requests; the slow
        // answers start at the series level.
        if (request.level() == "STUDY")
            return {Study({{DCM_StudyInstanceUID, "1.2.3.1"}}), Study({{DCM_StudyInstanceUID, "1.2.3.2"}}),
                    Study({{DCM_StudyInstanceUID, "1.2.3.3"}}), Final()};
        return SlowStudies(50);
    });
    CQueryClient client;
    RunningQuery query(*this, RequestTo(peer.port()), client, closing, log);
    // The second request is the series request of the first study, so the cancel falls into the
    // series step.
    ASSERT_TRUE(peer.waitForRequests(2));
    client.Cancel();
    query.join();

    // Still two: the cancel ended the running series request and also the loop over the remaining
    // studies.
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_EQ(peer.cancelled(), std::vector<quint16>{611});
    EXPECT_FALSE(client.HasAssociation());
}

TEST_F(QueryWorkerTest, AbortEndsAWaitingReadAndAbortsTheAssociation)
{
    ScriptedPeer peer([](const RecordedRequest&) { return std::vector<PeerResponse>{Silence()}; });
    CQueryClient client;  // the full 30 s receive time-out
    // Set before the thread starts, so the worker sees the dialog as closing from its first step.
    closing = true;
    RunningQuery query(*this, RequestTo(peer.port()), client, closing, log);
    ASSERT_TRUE(peer.waitForRequests(1));
    // The peer stays silent, so without the abort the join below would wait for the receive
    // time-out.
    client.Abort();
    query.join();

    EXPECT_FALSE(client.HasAssociation());
    // The end is reported even after an abort, so a dialog that waits for it before closing is not
    // left waiting.
    EXPECT_EQ(query.reports.doneCalls, 1);
    EXPECT_FALSE(query.reports.fillList);
    EXPECT_TRUE(query.reports.statuses.filter(QStringLiteral("failed")).isEmpty());  // nothing shown while closing
}

}  // namespace

}  // namespace fetchwell
