// The requester side against DCMTK's storescp and dcmqrscp on 127.0.0.1: the three
// service rows' negotiation, the connection test's results, AE titles refused before
// any traffic, a query that reads its responses, and a read that a stop ends; and
// against a scripted peer: responses nested too deep or too large, and a C-MOVE that
// is never answered.

#include "DicomEncoder.h"
#include "PortThatDropsConnects.h"
#include "RawAssociation.h"
#include "RawResponder.h"
#include "SleepingThread.h"

#include "fetchwell/net/DicomRequester.h"
#include "testsupport/DicomPeers.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace fetchwell {

namespace {

using testpeer::Le32;

constexpr char kArchive[] = "ARCHIVE";

// A stop ends every wait of the requester within this, whatever the peer does.
constexpr qint64 kStopMs = 1000;

// Runs `wait` (a connect or read that waits on the peer) on a thread, stops the
// requester once that thread sleeps on its socket, and gives how long the wait went on
// after the stop, with its result.
qint64 MillisecondsAfterStop(DicomRequester& requester, const std::function<DicomResult()>& wait,
                             DicomResult& result)
{
    std::atomic<pid_t> waiter{0};
    std::atomic<bool> ended{false};
    std::thread thread([&] {
        waiter.store(testpeer::CurrentThreadId());
        result = wait();
        ended.store(true);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return waiter.load() != 0 && testpeer::SleepsOnSocket(waiter.load()); }, 10000))
        << "the wait never began";
    QElapsedTimer sinceStop;
    sinceStop.start();
    requester.Stop();
    const bool endedSoon = QTest::qWaitFor([&] { return ended.load(); }, int(kStopMs) * 4);
    const qint64 elapsed = sinceStop.elapsed();
    thread.join();
    return endedSoon ? elapsed : sinceStop.elapsed();
}

class RequesterTest : public ::testing::Test {
protected:
    QString folder(const char* name) const { return testsupport::sandboxDir() + "/" + name; }
    testsupport::PeerProcess peer;
};

TEST_F(RequesterTest, EchoAnswersOfRealPeers)
{
    ASSERT_TRUE(testsupport::startStorescp(peer, folder("store")));
    DicomResult r = EchoNode("127.0.0.1", "FETCHWELL", peer.port(), "ANY_SCP");
    EXPECT_TRUE(r.Ok()) << r.Reason().toStdString();
    ASSERT_TRUE(r.Status().has_value());
    EXPECT_EQ(*r.Status(), 0);
    // An address as DCMTK reads it: what follows white space after an IPv4 address
    // does not count.
    r = EchoNode("127.0.0.1 ", "FETCHWELL", peer.port(), "ANY_SCP");
    EXPECT_TRUE(r.Ok()) << r.Reason().toStdString();
    peer.stop();

    ASSERT_TRUE(testsupport::startDcmqrscp(peer, folder("archive"), kArchive));
    r = EchoNode("127.0.0.1", "FETCHWELL", peer.port(), kArchive);
    EXPECT_TRUE(r.Ok()) << r.Reason().toStdString();
    // A called AE title that the archive does not know: rejected, with the cause.
    r = EchoNode("127.0.0.1", "FETCHWELL", peer.port(), "UNKNOWN_AE");
    EXPECT_EQ(r.Code(), quint32(kDicomConnectFailed));
    EXPECT_TRUE(r.Condition().contains("Rejected", Qt::CaseInsensitive)) << r.Condition().toStdString();
    peer.stop();

    // Nobody listens: the system's reason, in DCMTK's words.
    r = EchoNode("127.0.0.1", "FETCHWELL", testsupport::freeTcpPort(), kArchive);
    EXPECT_EQ(r.Code(), quint32(kDicomConnectFailed));
    EXPECT_EQ(r.Condition(), QStringLiteral("TCP Initialization Error: Connection refused"));
}

TEST_F(RequesterTest, InvalidAeTitlesFailBeforeAnyTraffic)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const int port = listener.serverPort();
    struct Case {
        const char* calling;
        const char* called;
    };
    const Case cases[] = {
        {"FETCHWELL", "SEVENTEEN_CHARSAE"},
        {"FETCHWELL", "BACK\\SLASH"},
        {"SEVENTEEN_CHARSAE", "ARCHIVE"},
        {"FETCHWELL", ""},
    };
    for (const Case& c : cases) {
        const DicomResult r = EchoNode("127.0.0.1", c.calling, port, c.called);
        EXPECT_EQ(r.Code(), quint32(kDicomConnectFailed)) << c.calling << " " << c.called;
        EXPECT_TRUE(r.Condition().contains("not a valid AE title")) << r.Condition().toStdString();
    }
    EXPECT_FALSE(listener.waitForNewConnection(300));
    EXPECT_FALSE(listener.hasPendingConnections());
}

TEST_F(RequesterTest, QueryAndRetrieveRowsNeedTheirContext)
{
    ASSERT_TRUE(testsupport::startStorescp(peer, folder("store")));
    for (const RequesterService& service : {FindService(), MoveService()}) {
        DicomRequester requester(service);
        const DicomResult r = requester.Connect("FETCHWELL", "ANY_SCP", "127.0.0.1", peer.port());
        EXPECT_EQ(r.Code(), quint32(kDicomServiceNotAvailable)) << service.abstractSyntax.constData();
        EXPECT_FALSE(requester.HasAssociation());
        ASSERT_EQ(requester.NegotiatedContexts().size(), 1);
        EXPECT_EQ(requester.NegotiatedContexts()[0].result,
                  int(PresentationContextResult::kAbstractSyntaxNotSupported));
    }
    peer.stop();

    ASSERT_TRUE(testsupport::startDcmqrscp(peer, folder("archive"), kArchive));
    for (const RequesterService& service : {FindService(), MoveService()}) {
        DicomRequester requester(service);
        const DicomResult r = requester.Connect("FETCHWELL", kArchive, "127.0.0.1", peer.port());
        EXPECT_TRUE(r.Ok()) << r.Reason().toStdString();
        EXPECT_TRUE(requester.HasAssociation());
        ASSERT_EQ(requester.NegotiatedContexts().size(), 1);
        const PresentationContextResult context = requester.NegotiatedContexts()[0];
        EXPECT_EQ(context.result, int(PresentationContextResult::kAcceptance));
        EXPECT_EQ(context.abstractSyntax, service.abstractSyntax);
        // A second connect uses the association that is still held.
        EXPECT_TRUE(requester.Connect("FETCHWELL", kArchive, "127.0.0.1", peer.port()).Ok());
        EXPECT_TRUE(requester.Release().Ok());
        EXPECT_FALSE(requester.HasAssociation());
        EXPECT_EQ(requester.ReadResponse(*std::make_unique<DicomMessage>()).Code(), quint32(kDicomNoAssociationObject));
    }
}

TEST_F(RequesterTest, AQueryReadsItsResponsesToTheFinalStatus)
{
    ASSERT_TRUE(testsupport::startDcmqrscp(peer, folder("archive"), kArchive));
    DicomRequester requester(FindService());
    ASSERT_TRUE(requester.Connect("FETCHWELL", kArchive, "127.0.0.1", peer.port()).Ok());
    DcmDataset identifier;
    identifier.putAndInsertString(DCM_QueryRetrieveLevel, "STUDY");
    identifier.putAndInsertString(DCM_StudyInstanceUID, "");
    EXPECT_TRUE(requester.Send({DicomRequest::Kind::Find, &identifier, {}}).Ok());
    DicomMessage response;
    const DicomResult r = requester.ReadResponse(response);
    EXPECT_EQ(r.Code(), quint32(kDicomDataReceived)) << r.Reason().toStdString();
    ASSERT_TRUE(r.Status().has_value());
    EXPECT_EQ(*r.Status(), 0);  // the empty archive answers at once with Success
    EXPECT_EQ(response.command.commandField, quint16(0x8020));
    EXPECT_EQ(response.abstractSyntax, QByteArray(UID_FINDStudyRootQueryRetrieveInformationModel));
    EXPECT_EQ(requester.Send({DicomRequest::Kind::Find, nullptr, {}}).Code(), quint32(kDicomSendFailed));
    EXPECT_TRUE(requester.Release().Ok());
}

TEST_F(RequesterTest, AStopEndsAWaitingRead)
{
    ASSERT_TRUE(testsupport::startDcmqrscp(peer, folder("archive"), kArchive));
    DicomRequester requester(MoveService());  // a receive time-out of 600 s
    ASSERT_TRUE(requester.Connect("FETCHWELL", kArchive, "127.0.0.1", peer.port()).Ok());
    DicomResult r;
    DicomMessage message;
    EXPECT_LT(MillisecondsAfterStop(requester, [&] { return requester.ReadResponse(message); }, r), kStopMs);
    EXPECT_EQ(r.Code(), quint32(kDicomStopped));
    requester.Abort();
    EXPECT_FALSE(requester.HasAssociation());
}

// The request of the service with a small identifier.
DicomRequest RequestOf(const RequesterService& service, DcmDataset& identifier)
{
    identifier.putAndInsertString(DCM_QueryRetrieveLevel, "SERIES");
    identifier.putAndInsertString(DCM_StudyInstanceUID, "1.2.3");
    const bool move = service.abstractSyntax == MoveService().abstractSyntax;
    return {move ? DicomRequest::Kind::Move : DicomRequest::Kind::Find, &identifier, "FETCHWELL", 0};
}

// Connects to a scripted peer, sends the service's request and reads the first
// response; a connect or send that failed is the result.
DicomResult FirstResponse(DicomRequester& requester, const RequesterService& service, int port,
                          DicomMessage& response)
{
    DicomResult result = requester.Connect("FETCHWELL", "RAW", "127.0.0.1", port);
    DcmDataset identifier;
    if (result.Ok())
        result = requester.Send(RequestOf(service, identifier));
    return result.Ok() ? requester.ReadResponse(response) : result;
}

// A response whose data set the requester must not take: the read fails with the
// reason, the association can be aborted, and the process goes on.
TEST(RequesterResponses, DataSetsNestedTooDeepOrTooLargeFailTheReadWithTheirReason)
{
    constexpr quint16 kFindResponse = 0x8020;
    constexpr quint16 kMoveResponse = 0x8021;
    const QByteArray unknownVr = QByteArray::fromHex("09001010" "5a5a" "0000") + Le32(2) + "AB";
    RequesterService smallLimit = FindService();
    smallLimit.maxDataSetBytes = 4096;
    const QByteArray longText = QByteArray::fromHex("08000081" "5554" "0000") + Le32(6000) + QByteArray(6000, 'x');
    // Pixel Data read as a sequence of items in Implicit VR (a VR the parser does not know).
    const QByteArray deepPixels = testpeer::DicomEncoder(EXS_LittleEndianExplicit).DeepPixelData("UN", 7000);
    struct Case {
        const char* name;
        RequesterService service;
        quint16 responseField;
        QByteArray dataSet;
        const char* reason;
    };
    const Case cases[] = {
        {"C-FIND, ten thousand deep", FindService(), kFindResponse, testpeer::NestedIdentifier(10000),
         "nested deeper than 100"},
        {"C-MOVE, ten thousand deep", MoveService(), kMoveResponse, testpeer::NestedIdentifier(10000),
         "nested deeper than 100"},
        {"C-FIND, five thousand deep after an unknown VR", FindService(), kFindResponse,
         testpeer::NestedIdentifier(5000, unknownVr), "nested deeper than 100"},
        {"C-FIND, Pixel Data as UN, 7000 deep", FindService(), kFindResponse, deepPixels, "nested deeper than 100"},
        {"pending C-MOVE, Pixel Data as UN, 7000 deep", MoveService(), kMoveResponse, deepPixels,
         "nested deeper than 100"},
        {"C-FIND, larger than the limit", smallLimit, kFindResponse, longText, "larger than 4096 bytes"},
    };
    for (const Case& c : cases) {
        testpeer::RawResponder peer([&c](testpeer::RawResponder& responder) {
            if (responder.ReadRequest() != 0)
                responder.Respond(c.responseField, 0xFF00, &c.dataSet);
            responder.Stall();
        });
        DicomRequester requester(c.service);
        DicomMessage response;
        const DicomResult r = FirstResponse(requester, c.service, peer.port(), response);
        EXPECT_EQ(r.Code(), quint32(kDicomDataSetRefused)) << c.name << ": " << r.Reason().toStdString();
        EXPECT_TRUE(r.Reason().contains(c.reason)) << c.name << ": " << r.Reason().toStdString();
        EXPECT_FALSE(response.dataset) << c.name;
        requester.Abort();
        EXPECT_FALSE(requester.HasAssociation());
    }
}

// A response command holding sequences nested ten thousand deep overflowed DCMTK's
// parser, one with a huge value was held whole: the read now fails with the reason and
// the association is aborted.
TEST(RequesterResponses, CommandsTooLargeOrHoldingSequencesFailTheReadAndAbort)
{
    const testpeer::DicomEncoder implicit(EXS_LittleEndianImplicit);
    const QByteArray response = testpeer::CommandElement(0x0002, UID_FINDStudyRootQueryRetrieveInformationModel)
        + testpeer::CommandElement(0x0100, testpeer::Le16(0x8020)) + testpeer::CommandElement(0x0120, testpeer::Le16(1))
        + testpeer::CommandElement(0x0800, testpeer::Le16(0x0101)) + testpeer::CommandElement(0x0900, testpeer::Le16(0));
    struct Case { const char* name; QByteArray command; const char* reason; };
    const Case cases[] = {
        {"three nested items", testpeer::Command(response + implicit.Nested(3, implicit.Flat())),
         "Command refused: it holds a sequence"},
        {"ten thousand nested items", testpeer::Command(response + implicit.Nested(10000, implicit.Flat())),
         "Command refused: larger than 8192 bytes"},
        {"a value of 200 KB", testpeer::Command(response + testpeer::CommandElement(0x0902, QByteArray(200000, 'x'))),
         "Command refused: larger than 8192 bytes"},
    };
    for (const Case& c : cases) {
        std::atomic<bool> aborted{false};
        testpeer::RawResponder peer([&](testpeer::RawResponder& responder) {
            // Past the bound the requester aborts while the rest is still being written.
            if (responder.ReadRequest() != 0 && responder.SendCommand(c.command))
                aborted.store(responder.PeerAborts());
        });
        DicomRequester requester(FindService());
        DicomMessage response;
        const DicomResult r = FirstResponse(requester, FindService(), peer.port(), response);
        EXPECT_EQ(r.Code(), quint32(kDicomAbortedHere)) << c.name << ": " << r.Reason().toStdString();
        EXPECT_TRUE(r.Reason().contains(c.reason)) << c.name << ": " << r.Reason().toStdString();
        EXPECT_FALSE(requester.HasAssociation()) << c.name;
        WAIT_UNTIL(peer.finished(), 10000);
        if (c.command.size() < 8192) {
            EXPECT_TRUE(aborted.load()) << c.name;
        }
    }
}

// A response that answers another message than the request (a peer mixing up its
// operations, or a stale answer) was taken as the request's: it now ends the
// association, with both message IDs in the reason.
TEST(RequesterResponses, AResponseToAnotherMessageIsRefusedAndAborts)
{
    const QByteArray identifier = QByteArray::fromHex("08005200" "4353" "0600") + "STUDY ";
    struct Case {
        const char* name;
        RequesterService service;
        quint16 responseField;
        quint16 status;
        quint16 idShift;
        quint32 result;
    };
    const Case cases[] = {
        {"final C-FIND response to the request", FindService(), 0x8020, 0x0000, 0, kDicomDataReceived},
        {"final C-FIND response to the next message", FindService(), 0x8020, 0x0000, 1, kDicomAbortedHere},
        {"pending C-FIND response to an earlier message", FindService(), 0x8020, 0xFF00, 0xFFFF, kDicomAbortedHere},
        {"pending C-MOVE response to another message", MoveService(), 0x8021, 0xFF00, 7, kDicomAbortedHere},
    };
    for (const Case& c : cases) {
        std::atomic<bool> aborted{false};
        testpeer::RawResponder peer([&](testpeer::RawResponder& responder) {
            const bool pending = c.status == 0xFF00;
            if (responder.ReadRequest() != 0
                && responder.RespondToAnother(c.idShift, c.responseField, c.status, pending ? &identifier : nullptr))
                aborted.store(responder.PeerAborts());
        });
        DicomRequester requester(c.service);
        DicomMessage response;
        const DicomResult r = FirstResponse(requester, c.service, peer.port(), response);
        EXPECT_EQ(r.Code(), c.result) << c.name << ": " << r.Reason().toStdString();
        if (c.result == kDicomAbortedHere) {
            EXPECT_TRUE(r.Reason().contains("Response refused: it answers message")) << c.name << ": "
                                                                                      << r.Reason().toStdString();
            EXPECT_FALSE(requester.HasAssociation()) << c.name;
            WAIT_UNTIL(peer.finished(), 10000);
            EXPECT_TRUE(aborted.load()) << c.name;
        }
        requester.Abort();
    }
}

// The requester proposes little-endian syntaxes only; an archive that accepts the
// context in another (which the scan of its responses would read apart from DCMTK)
// gets an A-ABORT, and the connect fails with the reason.
TEST(RequesterResponses, AContextAcceptedInASyntaxNotProposedEndsTheAssociation)
{
    for (const char* syntax : {UID_BigEndianExplicitTransferSyntax, UID_DeflatedExplicitVRLittleEndianTransferSyntax}) {
        std::atomic<bool> aborted{false};
        testpeer::RawResponder peer([&](testpeer::RawResponder& responder) { aborted.store(responder.PeerAborts()); },
                                    syntax);
        DicomRequester requester(FindService());
        const DicomResult r = requester.Connect("FETCHWELL", "RAW", "127.0.0.1", peer.port());
        EXPECT_EQ(r.Code(), quint32(kDicomAbortedHere)) << syntax;
        EXPECT_TRUE(r.Reason().contains(QStringLiteral("was not proposed"))) << r.Reason().toStdString();
        EXPECT_TRUE(r.Reason().contains(QString::fromLatin1(syntax))) << r.Reason().toStdString();
        EXPECT_FALSE(requester.HasAssociation());
        WAIT_UNTIL(peer.finished(), 25000);
        EXPECT_TRUE(aborted.load()) << syntax;
    }
}

// Closing the program while an archive sits on a C-MOVE without answering or reading:
// the read and the abort that follows end at once, not when the peer goes.
TEST(RequesterResponses, AStopDuringAMoveThatIsNeverAnsweredEndsAtOnce)
{
    testpeer::RawResponder peer([](testpeer::RawResponder& responder) {
        responder.ReadRequest();
        responder.Stall();
    });
    DicomRequester requester(MoveService());  // a receive time-out of 600 s
    ASSERT_TRUE(requester.Connect("FETCHWELL", "RAW", "127.0.0.1", peer.port()).Ok());
    DcmDataset identifier;
    ASSERT_TRUE(requester.Send(RequestOf(MoveService(), identifier)).Ok());
    DicomResult r;
    DicomMessage message;
    const qint64 afterStop = MillisecondsAfterStop(requester, [&] {
        const DicomResult read = requester.ReadResponse(message);
        requester.Abort();
        return read;
    }, r);
    EXPECT_LT(afterStop, kStopMs);
    EXPECT_EQ(r.Code(), quint32(kDicomStopped));
    EXPECT_FALSE(requester.HasAssociation());
}

// Closing the program while a station has taken the connection but never answers the
// association request: the stop ends the connect at once, not after the receive
// time-out.
TEST(RequesterResponses, AStopWhileTheAssociationRequestIsNeverAnsweredEndsTheConnectAtOnce)
{
    QTcpServer silent;  // takes the connection, reads nothing, answers nothing
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    DicomRequester requester(FindService());  // a receive time-out of 30 s
    DicomResult r;
    const qint64 afterStop = MillisecondsAfterStop(
        requester, [&] { return requester.Connect("FETCHWELL", "SILENT", "127.0.0.1", silent.serverPort()); }, r);
    EXPECT_LT(afterStop, kStopMs);
    EXPECT_EQ(r.Code(), quint32(kDicomStopped)) << r.Reason().toStdString();
    EXPECT_FALSE(requester.HasAssociation());
}

// Closing the program while a station never answers the connection attempt waited for
// the system's connect time-out (over two minutes).
TEST(RequesterResponses, AStopWhileAConnectIsNeverAnsweredEndsItAtOnce)
{
    testpeer::PortThatDropsConnects station;
    ASSERT_TRUE(station.full());
    DicomRequester requester(FindService());
    DicomResult r;
    const qint64 afterStop = MillisecondsAfterStop(
        requester, [&] { return requester.Connect("FETCHWELL", "SILENT", "127.0.0.1", station.port()); }, r);
    EXPECT_LT(afterStop, kStopMs);
    EXPECT_EQ(r.Code(), quint32(kDicomStopped)) << r.Reason().toStdString();
    EXPECT_FALSE(requester.HasAssociation());
}

// A stop holds until the requester is reset for its next operation: one that came
// before a connect began (an abort just after the worker looked at its abort flag)
// ends the connect at once instead of being forgotten by it, which left the connect
// to the system's connect time-out.
TEST(RequesterResponses, AStopBeforeAConnectEndsItAtOnceUntilTheStopIsReset)
{
    testpeer::PortThatDropsConnects station;
    ASSERT_TRUE(station.full());
    DicomRequester requester(FindService());
    requester.Stop();
    for (const int attempt : {1, 2}) {
        auto connect = std::async(std::launch::async, [&] {
            return requester.Connect("FETCHWELL", "SILENT", "127.0.0.1", station.port());
        });
        const bool endedAtOnce = connect.wait_for(std::chrono::milliseconds(kStopMs)) == std::future_status::ready;
        if (!endedAtOnce)
            requester.Stop();  // the connect forgot the stop and waits: a stop now ends it
        const DicomResult r = connect.get();
        EXPECT_TRUE(endedAtOnce) << "attempt " << attempt;
        EXPECT_EQ(r.Code(), quint32(kDicomStopped)) << "attempt " << attempt << ": " << r.Reason().toStdString();
    }

    testpeer::RawResponder peer([](testpeer::RawResponder& responder) { responder.Stall(); });
    requester.ResetStop();
    const DicomResult r = requester.Connect("FETCHWELL", "RAW", "127.0.0.1", peer.port());
    EXPECT_TRUE(r.Ok()) << r.Reason().toStdString();
    requester.Drop();
}

}  // namespace

}  // namespace fetchwell
