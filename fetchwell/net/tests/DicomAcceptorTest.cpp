// The acceptor against DCMTK's own tools on 127.0.0.1.

#include "RawAssociation.h"

#include "fetchwell/net/DicomAcceptor.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace fetchwell {

namespace {

const char* const kVerification = UID_VerificationSOPClass;
const char* const kCtImageStorage = UID_CTImageStorage;
const char* const kImplicit = UID_LittleEndianImplicitTransferSyntax;
const char* const kExplicit = UID_LittleEndianExplicitTransferSyntax;

// The store test needs pydicom's sample file at the path where the Debian package installs it.
QString CtSample()
{
    return QStringLiteral("/usr/lib/python3/dist-packages/pydicom/data/test_files/CT_small.dcm");
}

// Each test talks to the acceptor from two sides: DCMTK's command line tools run as the peer while
// a reader thread drives Read and records what it gives. The recorded members have no lock, so a
// test looks at them only after FinishReader has joined the thread. A started reader must be
// joined before the fixture goes, as destroying a joinable std::thread terminates the program.
class DicomAcceptorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TCP_NODELAY", "1");
        AssociationParameters parameters;
        parameters.acceptWaitSeconds = 1;
        // Port 0 lets the system choose a free port, so tests do not collide; the real number is
        // known only once Listen has succeeded.
        ASSERT_EQ(acceptor.Listen("RECEIVER", 0, table, parameters).Code(), quint32(kDicomOk));
        port = acceptor.ListeningPort();
    }

    // Reads on a thread until the association ends or `reads` results were seen.
    void StartReader(int reads)
    {
        reader = std::thread([this, reads] {
            DicomMessage command;
            for (int i = 0; i < reads; ++i) {
                DicomMessage message;
                const DicomResult result = acceptor.Read(message);
                // The code is recorded before any answer goes out. A tool that has exited after
                // its release was answered has therefore left all its results here, and the Stop
                // that follows cannot change them.
                results.push_back(result.Code());
                if (!result.Condition().isEmpty())
                    conditions.push_back(result.Condition());
                // Command and data set come from separate reads, and `message` is new in each
                // round. The command is kept outside the loop because the store response, sent
                // once the data set is there, has to refer to it.
                if (message.hasCommand)
                    command = std::move(message);
                if (message.dataset) {
                    ++dataSets;
                    acceptor.SendStoreResponse(command, 0x0000);
                }
                // A release has to be answered here, whereas an echo is already answered inside
                // Read. A rejected association is not among the codes that end the loop, so the
                // reader goes on to the next peer.
                if (result == kDicomReleaseRequest)
                    acceptor.SendReleaseResponse();
                if (result == kDicomReleaseRequest || result == kDicomStopped || result == kDicomAssociationAborted
                    || result == kDicomConnectionReset)
                    return;
            }
        });
    }

    // Stop comes before join: a reader that still waits in Read for another peer would otherwise
    // never return, and join would hang.
    void FinishReader()
    {
        acceptor.Stop();
        reader.join();
    }

    int Echo(const char* calledAe)
    {
        return testsupport::runProgram("echoscu", {"-aec", calledAe, "127.0.0.1", QString::number(port)}, 30000);
    }

    // Abstract syntaxes with the transfer syntaxes accepted for each. CT is taken in both forms,
    // so the store test can propose Implicit VR alone.
    AcceptorTable table = {{kVerification, {kImplicit}}, {kCtImageStorage, {kExplicit, kImplicit}}};
    DicomAcceptor acceptor;
    int port = 0;
    std::thread reader;
    std::vector<quint32> results;
    QStringList conditions;
    int dataSets = 0;
};

// Equality with the whole list shows that one echo yields exactly three results, with nothing
// extra between or after them.
TEST_F(DicomAcceptorTest, EchoIsAnsweredThenReleased)
{
    StartReader(10);
    EXPECT_EQ(Echo("RECEIVER"), 0);
    FinishReader();
    EXPECT_EQ(results, (std::vector<quint32>{kDicomAssociationRequest, kDicomEchoAnswered, kDicomReleaseRequest}));
}

// Spaces around the title do not count, but case does. Each refusal takes one read and the good
// echo three, five in all, which the ten reads allowed cover.
TEST_F(DicomAcceptorTest, WrongCalledAeTitleIsRejectedAndListeningGoesOn)
{
    StartReader(10);
    EXPECT_NE(Echo("SOMEONE"), 0);
    EXPECT_NE(Echo("receiver"), 0);  // the comparison keeps case
    EXPECT_EQ(Echo("  RECEIVER "), 0);
    FinishReader();
    // Guards the indexing below: a shorter list ends the test here instead of reading past its
    // end.
    ASSERT_GE(results.size(), 3u);
    EXPECT_EQ(results[0], quint32(kDicomAssociationRejected));
    EXPECT_EQ(results[1], quint32(kDicomAssociationRejected));
    EXPECT_EQ(results[2], quint32(kDicomAssociationRequest));
}

// The silent socket connects first and stays open during the echo. That the first result is the
// echo's association request shows that the silent peer neither blocked the acceptor nor left a
// result of its own.
TEST_F(DicomAcceptorTest, SilentConnectionDoesNotUseUpTheAcceptor)
{
    StartReader(10);
    QTcpSocket silent;
    silent.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    ASSERT_TRUE(silent.waitForConnected(5000));
    EXPECT_EQ(Echo("RECEIVER"), 0);
    FinishReader();
    EXPECT_EQ(results.front(), quint32(kDicomAssociationRequest));
}

TEST_F(DicomAcceptorTest, StoreArrivesAsCommandThenDataSet)
{
    // storescu proposes only Implicit VR with -xi. The expected order is association request,
    // command, data set, release; both middle reads give the same code, so the dataSets count
    // tells that just one of them carried a data set.
    StartReader(10);
    EXPECT_EQ(testsupport::runProgram("storescu", {"-aec", "RECEIVER", "-xi", "127.0.0.1", QString::number(port),
                                                   CtSample()},
                                      30000),
              0);
    FinishReader();
    ASSERT_GE(results.size(), 3u);
    EXPECT_EQ(results[1], quint32(kDicomDataReceived));
    EXPECT_EQ(results[2], quint32(kDicomDataReceived));
    EXPECT_EQ(results.back(), quint32(kDicomReleaseRequest));
    EXPECT_EQ(dataSets, 1);
}

// No peer ever connects, so the only thing that can end the single read is the Stop in
// FinishReader.
TEST_F(DicomAcceptorTest, StopEndsAWaitingRead)
{
    StartReader(1);
    FinishReader();
    EXPECT_EQ(results, std::vector<quint32>{kDicomStopped});
}

TEST(DicomAcceptorListen, ReportsWhyItCannotListen)
{
    // The occupant holds the port on all addresses before the acceptor tries it, which makes the
    // bind fail for certain.
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::Any, 0));
    DicomAcceptor busy;
    const DicomResult inUse = busy.Listen("RECEIVER", occupant.serverPort(), {{kVerification, {kImplicit}}}, {});
    EXPECT_EQ(inUse.Code(), quint32(kDicomListenFailed));
    // DCMTK's own words for the failed bind reach the caller.
    EXPECT_TRUE(inUse.Reason().contains(QStringLiteral("Address already in use"))) << inUse.Reason().toStdString();
    EXPECT_EQ(busy.ListeningPort(), 0);

    // A table row without any transfer syntax could never be negotiated, so Listen refuses it,
    // even on port 0 where the bind itself would succeed.
    DicomAcceptor nothingToOffer;
    EXPECT_EQ(nothingToOffer.Listen("RECEIVER", 0, {{kCtImageStorage, {}}}, {}).Code(),
              quint32(kDicomServiceNotAvailable));
}

TEST(DicomAcceptorListen, PortZeroTakesAFreePortThatAnswers)
{
    DicomAcceptor acceptor;
    ASSERT_TRUE(acceptor.Listen("RECEIVER", 0, {{kVerification, {kImplicit}}}, {}).Ok());
    const int port = acceptor.ListeningPort();
    ASSERT_GT(port, 0);
    std::thread reader([&] {
        DicomMessage message;
        // Three reads are just enough for an echo: association request, echo answered, release
        // request.
        for (int i = 0; i < 3; ++i) {
            if (acceptor.Read(message) == kDicomReleaseRequest) {
                acceptor.SendReleaseResponse();
                return;
            }
        }
    });
    EXPECT_EQ(testsupport::runProgram("echoscu", {"-aec", "RECEIVER", "127.0.0.1", QString::number(port)}, 30000), 0);
    acceptor.Stop();
    reader.join();
}

// A program started while the receiver listens (a log viewer, a DICOM tool) must not
// inherit the listening socket: it would hold the port after the receiver has gone.
TEST(DicomAcceptorListen, ProgramsStartedMeanwhileDoNotKeepThePort)
{
    int port = 0;
    // Declared outside the block so that the child outlives the acceptor: its 30 s sleep is still
    // running when the port is tried again.
    QProcess child;
    {
        DicomAcceptor acceptor;
        ASSERT_TRUE(acceptor.Listen("RECEIVER", 0, {{kVerification, {kImplicit}}}, {}).Ok());
        port = acceptor.ListeningPort();
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        // Waiting for the start matters: the child must exist while the socket is open, or it
        // would have nothing to inherit and the test would prove nothing.
        ASSERT_TRUE(child.waitForStarted(10000));
    }
    // Listening on the same port works only if the acceptor's end really closed its socket, with
    // no copy left in the child.
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress::Any, quint16(port))) << again.errorString().toStdString();
    child.kill();
    child.waitForFinished(10000);
}

// Condition and status are joined by "; " only when both are there; either alone stands without a
// separator, and a plain success gives an empty text. The status is written as four hexadecimal
// digits.
TEST(DicomResultText, ReasonJoinsConditionAndStatus)
{
    struct Case { DicomResult result; const char* reason; };
    const Case cases[] = {
        {DicomResult(kDicomOk), ""},
        {DicomResult(kDicomConnectionReset, QStringLiteral("DUL network closed")), "DUL network closed"},
        {DicomResult(kDicomOk).WithStatus(0xA700), "DIMSE status 0xA700"},
        {DicomResult(kDicomSendFailed, QStringLiteral("Peer refused")).WithStatus(0xC001),
         "Peer refused; DIMSE status 0xC001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result.Reason(), QString::fromLatin1(c.reason));
}

TEST(DicomAcceptorQueue, RequestsOfPeersThatLeftAndSilentConnectionsAreNotServed)
{
    DicomAcceptor acceptor;
    AssociationParameters parameters;
    // Longer than the 5 s that echoscu waits for its association answer (-ta 5). If the acceptor
    // sat out this wait on one of the idle peers, the echo would fail.
    parameters.acceptWaitSeconds = 15;
    ASSERT_TRUE(acceptor.Listen("RECEIVER", 0, {{kVerification, {kImplicit}}}, parameters).Ok());
    const int port = acceptor.ListeningPort();
    // Before anyone reads: a peer that sent half its request and left, a peer that
    // sent half of one, and one that sends nothing. (A peer that sent its whole request
    // before its FIN is served: AcceptorPeersTest.)
    QTcpSocket gone, half, silent;
    // All three connect before the reader starts, so they stand ahead of the echo in the queue.
    for (QTcpSocket* socket : {&gone, &half, &silent}) {
        socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        ASSERT_TRUE(socket->waitForConnected(5000));
    }
    const QByteArray request = testpeer::AssociateRequest("RECEIVER", kVerification, kImplicit);
    gone.write(request.left(request.size() / 2));
    // The bytes must have left before the disconnect, so that this peer really leaves half a
    // request behind.
    ASSERT_TRUE(gone.waitForBytesWritten(5000));
    gone.disconnectFromHost();
    half.write(request.left(request.size() / 2));
    ASSERT_TRUE(half.waitForBytesWritten(5000));

    std::vector<quint32> results;
    std::thread reader([&] {
        DicomMessage message;
        // The echo needs all three reads. A result for any of the other peers would take one of
        // them, and the list compared below would differ.
        for (int i = 0; i < 3; ++i) {
            const DicomResult result = acceptor.Read(message);
            results.push_back(result.Code());
            if (result == kDicomReleaseRequest) {
                acceptor.SendReleaseResponse();
                return;
            }
        }
    });
    // The accept wait is long; the echo's association answer must not wait for it.
    EXPECT_EQ(testsupport::runProgram("echoscu", {"-ta", "5", "-aec", "RECEIVER", "127.0.0.1", QString::number(port)},
                                      30000),
              0);
    acceptor.Stop();
    reader.join();
    EXPECT_EQ(results, (std::vector<quint32>{kDicomAssociationRequest, kDicomEchoAnswered, kDicomReleaseRequest}));
}

}  // namespace

}  // namespace fetchwell
