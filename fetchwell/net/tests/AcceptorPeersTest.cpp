// The acceptor against peers on bare sockets: half an association request that stays,
// requests cut short, trickled or too large, an object that stalls halfway when the
// acceptor is stopped, others who ask while an association is served, and an object
// larger than the acceptor takes.

#include "RawAssociation.h"
#include "DicomEncoder.h"
#include "RawResponder.h"

#include "fetchwell/net/DicomAcceptor.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcuid.h>

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fetchwell {

namespace {

using testpeer::Le32;

using testpeer::RawAssociation;

const QByteArray kCalled = "RECEIVER";
const QByteArray kCtImageStorage = UID_CTImageStorage;
const QByteArray kExplicit = UID_LittleEndianExplicitTransferSyntax;

// A data set in Explicit VR: its SOP Class and a text of `textBytes` bytes.
QByteArray DataSetOf(int textBytes)
{
    QByteArray sopClass = kCtImageStorage;
    if (sopClass.size() % 2)
        sopClass.append('\0');
    return QByteArray::fromHex("08001600" "5549") + char(sopClass.size()) + '\0' + sopClass
        + QByteArray::fromHex("08000081" "5554" "0000") + Le32(quint32(textBytes)) + QByteArray(textBytes, 'x');
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class AcceptorPeersTest : public ::testing::Test {
protected:
    void Listen(AssociationParameters parameters = {})
    {
        acceptor = std::make_unique<DicomAcceptor>();
        const AcceptorTable table = {{UID_VerificationSOPClass, {UID_LittleEndianImplicitTransferSyntax}},
                                     {kCtImageStorage, {kExplicit}}};
        ASSERT_TRUE(acceptor->Listen(kCalled, 0, table, parameters).Ok());
        port = acceptor->ListeningPort();
        reader = std::thread([this] { ReadUntilTheEnd(); });
    }

    void TearDown() override { Finish(); }

    void ListenWaitingForRequests(int acceptWaitSeconds)
    {
        AssociationParameters parameters;
        parameters.acceptWaitSeconds = acceptWaitSeconds;
        Listen(parameters);
    }

    // An association request of 116 KB, more than DCMTK's first read of 64 KiB takes.
    static QByteArray LargeRequest()
    {
        return testpeer::LargeAssociateRequest(kCalled, UID_VerificationSOPClass, UID_LittleEndianImplicitTransferSyntax,
                                               116000);
    }

    void Finish()
    {
        if (acceptor)
            acceptor->Stop();
        if (reader.joinable())
            reader.join();
    }

    // Associations are served one at a time, each ending with two results: waits until
    // `associations` have ended (false on time-out).
    bool Ended(std::size_t associations)
    {
        return QTest::qWaitFor([&] { return Results().size() == 2 * associations; }, 10000);
    }

    std::vector<quint32> Results()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return results;
    }

    // The causes of the results, in the same order.
    QStringList Causes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return causes;
    }

    int port = 0;
    std::unique_ptr<DicomAcceptor> acceptor;
    std::thread reader;
    int dataSets = 0;

private:
    // Answers every object with Success and a release request, as the receiver does.
    void ReadUntilTheEnd()
    {
        DicomMessage command;
        for (;;) {
            DicomMessage message;
            const DicomResult result = acceptor->Read(message);
            {
                std::lock_guard<std::mutex> lock(mutex);
                results.push_back(result.Code());
                causes << result.Condition();
            }
            if (message.hasCommand)
                command = std::move(message);
            else if (message.dataset) {
                ++dataSets;
                acceptor->SendStoreResponse(command, 0x0000);
            }
            if (result == kDicomReleaseRequest)
                acceptor->SendReleaseResponse();
            if (result == kDicomStopped || result == kDicomNoAssociation)
                return;
        }
    }

    std::mutex mutex;
    std::vector<quint32> results;
    QStringList causes;
};

TEST_F(AcceptorPeersTest, HalfAnAssociationRequestIsWaitedForWithoutSpinning)
{
    ListenWaitingForRequests(15);
    RawAssociation half(port);
    const QByteArray request = testpeer::AssociateRequest(kCalled, UID_VerificationSOPClass,
                                                          UID_LittleEndianImplicitTransferSyntax);
    ASSERT_TRUE(half.Write(request.left(request.size() / 2)));
    WAIT_UNTIL(half.PeerHasReadAll(), 5000);
    // A second of waiting for the rest, measured.
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const double used = ProcessCpuSeconds() - before;
    EXPECT_LT(used, 0.2) << "CPU seconds used while half a request sat";
    // The rest of the request still makes an association.
    ASSERT_TRUE(half.Write(request.mid(request.size() / 2)));
    const QByteArray answer = half.ReadPdu(5000);
    ASSERT_FALSE(answer.isEmpty());
    EXPECT_EQ(answer[0], testpeer::kAssociateAccept);
}

// A request that declares 116 KB and sends 70 KB was handed to DCMTK after 64 KiB, which
// then waited a minute for the rest, out of reach of a stop, while every other peer
// waited behind it.
TEST_F(AcceptorPeersTest, ARequestCutShortHoldsUpNeitherOtherPeersNorAStop)
{
    ListenWaitingForRequests(15);
    const QByteArray large = LargeRequest();
    RawAssociation cutShort(port);
    ASSERT_TRUE(cutShort.Write(large.left(70000)));
    RawAssociation other(port);
    EXPECT_TRUE(other.Associate(kCalled, UID_VerificationSOPClass, UID_LittleEndianImplicitTransferSyntax));
    QElapsedTimer timer;
    timer.start();
    Finish();
    EXPECT_LT(timer.elapsed(), 1000) << "a stop waited for the request's rest";
    EXPECT_EQ(Results(), (std::vector<quint32>{kDicomAssociationRequest, kDicomStopped}));
}

// Silent after 70 KB, or a byte now and then (each byte used to buy another minute):
// either way the connection has its accept wait for the whole request, then it is dropped.
TEST_F(AcceptorPeersTest, ARequestCutShortIsDroppedAfterTheAcceptWait)
{
    ListenWaitingForRequests(1);
    const QByteArray large = LargeRequest();
    for (bool trickle : {false, true}) {
        SCOPED_TRACE(trickle ? "a byte every 100 ms" : "silent");
        RawAssociation peer(port);
        ASSERT_TRUE(peer.Write(large.left(70000)));
        bool dropped = false;
        for (int i = 0; i < 50 && !dropped; ++i) {
            if (trickle)
                peer.Write(large.mid(70000 + i, 1));
            dropped = peer.WaitForClose(100);
        }
        EXPECT_TRUE(dropped);
    }
    RawAssociation next(port);
    EXPECT_TRUE(next.Associate(kCalled, UID_VerificationSOPClass, UID_LittleEndianImplicitTransferSyntax));
}

TEST_F(AcceptorPeersTest, ARequestOfMoreThan64KiBIsAnsweredAndOneLargerThanAnyPeerSendsIsDropped)
{
    ListenWaitingForRequests(15);
    const QByteArray large = LargeRequest();
    RawAssociation sound(port);
    ASSERT_TRUE(sound.Write(large.left(70000)));
    ASSERT_TRUE(sound.Write(large.mid(70000)));
    const QByteArray answer = sound.ReadPdu(5000);
    ASSERT_FALSE(answer.isEmpty());
    EXPECT_EQ(answer[0], testpeer::kAssociateAccept);
    ASSERT_TRUE(sound.Write(QByteArray::fromHex("050000000004" "00000000")));  // A-RELEASE-RQ
    EXPECT_FALSE(sound.ReadPdu(5000).isEmpty());

    // A header that declares 16 MiB: no peer sends such a request, and none is waited for.
    RawAssociation huge(port);
    ASSERT_TRUE(huge.Write(QByteArray::fromHex("010001000000") + large.mid(6, 1000)));
    EXPECT_TRUE(huge.WaitForClose(3000));
}

// Presentation context IDs are the odd numbers 1 to 255: a request cannot hold more
// than 128. One of 58,000 tiny contexts within the 1 MiB bound held the acceptor for
// 20 s of negotiation, and a stop waited for it.
TEST_F(AcceptorPeersTest, ARequestOfMoreThan128ContextsIsRejectedAtOnceAndHoldsUpNoStop)
{
    struct Case { const char* name; int contexts; char answer; };
    const Case cases[] = {
        {"58,000 contexts", 58000, testpeer::kAssociateReject},
        {"129 contexts", 129, testpeer::kAssociateReject},
        {"128 contexts", 128, testpeer::kAssociateAccept},
    };
    Listen();
    // The peers stay until the stop: a peer that closed first would end the accepted
    // association before the stop does.
    std::vector<std::unique_ptr<RawAssociation>> peers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawAssociation& peer = *peers.emplace_back(std::make_unique<RawAssociation>(port));
        const QByteArray request = testpeer::ManyContextsRequest(kCalled, c.contexts);
        ASSERT_LE(request.size(), 1 << 20);
        ASSERT_TRUE(peer.Write(request));
        const QByteArray answer = peer.ReadPdu(5000);
        ASSERT_FALSE(answer.isEmpty());
        EXPECT_EQ(answer[0], c.answer);
        if (c.answer == testpeer::kAssociateReject) {
            EXPECT_EQ(answer[7], 1) << "rejected permanently";
        }
    }
    QElapsedTimer timer;
    timer.start();
    Finish();
    EXPECT_LT(timer.elapsed(), 1000) << "a stop waited for a request";
    EXPECT_EQ(Results(), (std::vector<quint32>{kDicomAssociationRejected, kDicomAssociationRejected,
                                               kDicomAssociationRequest, kDicomStopped}));
}

// A request whose last bytes came in the segment that also carried the peer's FIN was
// dropped unanswered, while the same bytes with the FIN a moment later were served.
TEST_F(AcceptorPeersTest, ARequestIsServedWhenThePeersFinComesWithItsLastBytesOrLater)
{
    enum class Fin { WithTheLastBytes, RightAfter, AfterTheAnswer };
    struct Case { const char* name; Fin fin; };
    const Case cases[] = {
        {"the FIN in the segment of the last bytes", Fin::WithTheLastBytes},
        {"the FIN right after the request", Fin::RightAfter},
        {"the FIN after the answer", Fin::AfterTheAnswer},
    };
    Listen();
    const QByteArray request = testpeer::AssociateRequest(kCalled, UID_VerificationSOPClass,
                                                          UID_LittleEndianImplicitTransferSyntax);
    for (std::size_t served = 0; served < std::size(cases); ++served) {
        const Case& c = cases[served];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Ended(served));
        RawAssociation peer(port);
        ASSERT_TRUE(c.fin == Fin::WithTheLastBytes ? peer.WriteWithFin(request) : peer.Write(request));
        if (c.fin == Fin::RightAfter)
            peer.ShutdownWrite();
        const QByteArray answer = peer.ReadPdu(5000);
        ASSERT_FALSE(answer.isEmpty());
        EXPECT_EQ(answer[0], testpeer::kAssociateAccept);
        peer.ShutdownWrite();
        ASSERT_TRUE(Ended(served + 1));
        EXPECT_EQ(Results()[2 * served], quint32(kDicomAssociationRequest));
    }
}

// 32 connections may wait for their requests; the oldest used to make room for a new
// one, so that a flood of silent connections pushed out a peer that was still sending.
TEST_F(AcceptorPeersTest, SilentConnectionsOfOneAddressPushOutNoRequestOfAnother)
{
    ListenWaitingForRequests(15);
    const QByteArray request = testpeer::AssociateRequest(kCalled, UID_VerificationSOPClass,
                                                          UID_LittleEndianImplicitTransferSyntax);
    RawAssociation sender(port, "127.0.0.2");
    ASSERT_TRUE(sender.Write(request.left(20)));
    std::vector<std::unique_ptr<RawAssociation>> silent;
    for (int i = 0; i < 40; ++i)
        silent.push_back(std::make_unique<RawAssociation>(port));
    const auto givenUp = [&silent] {
        return std::count_if(silent.begin(), silent.end(), [](const auto& s) { return !s->Connected(); });
    };
    // 41 connections wait: the silent address's oldest nine are given up.
    WAIT_UNTIL(givenUp() == 9, 5000);
    ASSERT_TRUE(sender.Write(request.mid(20)));
    const QByteArray answer = sender.ReadPdu(5000);
    ASSERT_FALSE(answer.isEmpty());
    EXPECT_EQ(answer[0], testpeer::kAssociateAccept);
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(silent[std::size_t(i)]->Connected()) << "silent connection " << i;
}

TEST_F(AcceptorPeersTest, AStopWhileAnObjectStallsHalfwayAbortsAtOnceAndFreesThePort)
{
    Listen();
    RawAssociation peer(port);
    ASSERT_TRUE(peer.Associate(kCalled, kCtImageStorage, kExplicit));
    ASSERT_TRUE(peer.SendStoreCommand(kCtImageStorage, "1.2.826.0.1.3680043.10.1321.77"));
    ASSERT_TRUE(peer.SendPdv(false, false, DataSetOf(4000).left(2000)));  // and no more
    WAIT_UNTIL(peer.PeerHasReadAll(), 5000);
    QElapsedTimer timer;
    timer.start();
    Finish();
    EXPECT_LT(timer.elapsed(), 1000) << "a stop waited for the object's rest";
    EXPECT_EQ(Results(), (std::vector<quint32>{kDicomAssociationRequest, kDicomDataReceived, kDicomStopped}));
    EXPECT_EQ(dataSets, 0);  // the part that came is not handed on
    const QByteArray abort = peer.ReadPdu(2000);
    ASSERT_FALSE(abort.isEmpty());
    EXPECT_EQ(abort[0], testpeer::kAbort);
    EXPECT_TRUE(peer.WaitForClose(2000));
    acceptor.reset();
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress::Any, quint16(port))) << again.errorString().toStdString();
}

TEST_F(AcceptorPeersTest, OthersAskingWhileOneIsServedAreRejectedAtOnceForLater)
{
    Listen();
    RawAssociation served(port);
    ASSERT_TRUE(served.Associate(kCalled, UID_VerificationSOPClass, UID_LittleEndianImplicitTransferSyntax));
    std::vector<std::unique_ptr<RawAssociation>> others;
    for (int i = 0; i < 19; ++i) {
        others.push_back(std::make_unique<RawAssociation>(port));
        ASSERT_TRUE(others.back()->Write(
            testpeer::AssociateRequest(kCalled, UID_VerificationSOPClass, UID_LittleEndianImplicitTransferSyntax)));
    }
    for (const auto& other : others) {
        const QByteArray answer = other->ReadPdu(3000);  // a peer waits 30 s for an answer that never comes
        ASSERT_EQ(answer.size(), 10);
        EXPECT_EQ(answer[0], testpeer::kAssociateReject);
        EXPECT_EQ(answer[7], 2) << "rejected transiently";
    }
    EXPECT_EQ(Results(), std::vector<quint32>{kDicomAssociationRequest});
}

TEST_F(AcceptorPeersTest, AnObjectLargerThanTheLimitIsRefusedAndTheAssociationGoesOn)
{
    AssociationParameters parameters;
    parameters.maxDataSetBytes = 4096;
    Listen(parameters);
    RawAssociation peer(port);
    ASSERT_TRUE(peer.Associate(kCalled, kCtImageStorage, kExplicit));
    ASSERT_TRUE(peer.SendStoreCommand(kCtImageStorage, "1.2.826.0.1.3680043.10.1321.78"));
    const QByteArray large = DataSetOf(8000);
    ASSERT_TRUE(peer.SendPdv(false, false, large.left(3000)));
    ASSERT_TRUE(peer.SendPdv(false, true, large.mid(3000)));
    EXPECT_EQ(testpeer::StatusInPdu(peer.ReadPdu(5000)), 0xA700);  // refused: out of resources

    ASSERT_TRUE(peer.SendStoreCommand(kCtImageStorage, "1.2.826.0.1.3680043.10.1321.79"));
    ASSERT_TRUE(peer.SendPdv(false, true, DataSetOf(1000)));
    EXPECT_EQ(testpeer::StatusInPdu(peer.ReadPdu(5000)), 0x0000);
    EXPECT_EQ(dataSets, 1);
    const std::vector<quint32> results = Results();
    ASSERT_GE(results.size(), 3u);
    EXPECT_EQ(results[2], quint32(kDicomDataSetRefused));
}

// What the acceptor refuses ends the association with A-ABORT and is told as its own
// refusal with what and why; only a connection that broke is the peer's reset.
TEST_F(AcceptorPeersTest, AnAssociationEndsAsRefusedHereOrAsBrokenByThePeer)
{
    using testpeer::CommandElement;
    using testpeer::Le16;
    const QByteArray findCommand = testpeer::Command(
        CommandElement(0x0002, UID_VerificationSOPClass) + CommandElement(0x0100, Le16(0x0020))  // C-FIND-RQ
        + CommandElement(0x0110, Le16(7)) + CommandElement(0x0700, Le16(0))
        + CommandElement(0x0800, Le16(0x0000)));  // an identifier follows
    struct Case {
        const char* name;
        bool command;  // the bytes go as a command PDV, else as they are
        QByteArray bytes;
        quint32 result;
        const char* cause;
    };
    const Case cases[] = {
        {"a C-FIND where only C-STORE and C-ECHO are served", true, findCommand, kDicomAbortedHere,
         "DIMSE command 0x0020 refused: only C-STORE and C-ECHO are served"},
        {"a PDU of no known type", false, QByteArray::fromHex("090000000004" "00000000"), kDicomAbortedHere,
         "Unrecognized PDU type"},
        {"half a PDU, then the peer leaves", false, QByteArray::fromHex("040000000100" "000000fc0103"),
         kDicomConnectionReset, "DUL network closed"},
    };
    Listen();
    for (std::size_t served = 0; served < std::size(cases); ++served) {
        const Case& c = cases[served];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Ended(served));
        RawAssociation peer(port);
        ASSERT_TRUE(peer.Associate(kCalled, UID_VerificationSOPClass, UID_LittleEndianImplicitTransferSyntax));
        ASSERT_TRUE(c.command ? peer.SendPdv(true, true, c.bytes) : peer.Write(c.bytes));
        if (c.result == kDicomConnectionReset) {
            peer.Reset();
        } else {
            const QByteArray answer = peer.ReadPdu(5000);
            ASSERT_FALSE(answer.isEmpty());
            EXPECT_EQ(answer[0], testpeer::kAbort);
        }
        ASSERT_TRUE(Ended(served + 1));
        EXPECT_EQ(Results().back(), c.result);
        EXPECT_TRUE(Causes().back().contains(QString::fromLatin1(c.cause))) << Causes().back().toStdString();
    }
}

// Objects the parser would follow thousands of calls deep (at 7,000 levels below Pixel
// Data read as a sequence DCMTK overflowed the stack, at 5,000 such an object was filed
// as sound), and valid objects whose binary values start like an item (refused before,
// with the association): each gets its answer, and the association goes on.
TEST_F(AcceptorPeersTest, EachObjectIsAnsweredAsTheParserReadsIt)
{
    Listen();
    const testpeer::DicomEncoder encoder(EXS_LittleEndianExplicit);
    const QByteArray itemLike = encoder.Item(encoder.Nested(200, encoder.Flat()));
    struct Case { const char* name; QByteArray dataSet; int status; };
    const Case cases[] = {
        {"Pixel Data as SQ, 7000 deep", encoder.DeepPixelData("SQ", 7000), 0xC000},
        {"Pixel Data as UN, 5000 deep", encoder.DeepPixelData("UN", 5000), 0xC000},
        {"Pixel Data of an unknown VR, 7000 deep", encoder.DeepPixelData("ZZ", 7000), 0xC000},
        {"Pixel Data as UN in an icon",
         encoder.Element(0x0088, 0x0200, "SQ", encoder.Item(encoder.DeepPixelData("UN", 7000))), 0xC000},
        {"an OB value that starts like an item", encoder.Element(0x0009, 0x1010, "OB", itemLike), 0x0000},
        {"an OW value that starts like an item", encoder.Element(0x0009, 0x1010, "OW", itemLike), 0x0000},
    };
    RawAssociation peer(port);
    ASSERT_TRUE(peer.Associate(kCalled, kCtImageStorage, kExplicit));
    for (const Case& c : cases) {
        ASSERT_TRUE(peer.SendStoreCommand(kCtImageStorage, "1.2.826.0.1.3680043.10.1321.80"));
        ASSERT_TRUE(peer.SendInPdvs(false, DataSetOf(2) + c.dataSet)) << c.name;
        EXPECT_EQ(testpeer::StatusInPdu(peer.ReadPdu(10000)), c.status) << c.name;
    }
    EXPECT_EQ(dataSets, 2);
    const std::vector<quint32> results = Results();
    EXPECT_EQ(std::count(results.begin(), results.end(), quint32(kDicomDataSetRefused)), 4);
}

// A command is a few hundred bytes of flat elements. One holding sequences nested ten
// thousand deep overflowed DCMTK's parser; one with a value of 1.5 GB was held whole
// and the store answered with Success. Either ends the association now, at once.
TEST_F(AcceptorPeersTest, ACommandTooLargeOrHoldingSequencesAbortsTheAssociation)
{
    Listen();
    const testpeer::DicomEncoder implicit(EXS_LittleEndianImplicit);
    const QByteArray store = testpeer::StoreCommandElements(kCtImageStorage, "1.2.826.0.1.3680043.10.1321.81");
    struct Case { const char* name; QByteArray command; const char* reason; };
    const Case cases[] = {
        {"three nested items", testpeer::Command(store + implicit.Nested(3, implicit.Flat())),
         "Command refused: it holds a sequence"},
        {"ten thousand nested items", testpeer::Command(store + implicit.Nested(10000, implicit.Flat())),
         "Command refused: larger than 8192 bytes"},
        {"a value of 200 KB", testpeer::Command(store + testpeer::CommandElement(0x0902, QByteArray(200000, 'x'))),
         "Command refused: larger than 8192 bytes"},
    };
    for (std::size_t served = 0; served < std::size(cases); ++served) {
        const Case& c = cases[served];
        ASSERT_TRUE(Ended(served));
        RawAssociation peer(port);
        ASSERT_TRUE(peer.Associate(kCalled, kCtImageStorage, kExplicit)) << c.name;
        // The acceptor aborts at the first PDV past the bound: later writes may fail.
        peer.SendInPdvs(true, c.command);
        EXPECT_TRUE(peer.WaitForClose(5000)) << c.name;
        ASSERT_TRUE(Ended(served + 1));
        EXPECT_EQ(Results().back(), quint32(kDicomAbortedHere)) << c.name;
        EXPECT_TRUE(Causes().back().contains(c.reason)) << Causes().back().toStdString();
    }
    EXPECT_EQ(dataSets, 0);
}

}  // namespace

}  // namespace fetchwell
