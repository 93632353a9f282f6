// The C-MOVE client against a scripted peer: a response nested thousands of sequences
// deep fails the retrieval with the reason, and closing the program while the archive
// sits on the C-MOVE without answering ends it within a second.

#include "fetchwell/net/tests/RawResponder.h"
#include "fetchwell/retrieve/RetrieveClient.h"

#include <QElapsedTimer>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace fetchwell {

namespace {

TEST(RetrieveClient, AMoveResponseNestedTooDeepFailsTheRetrievalWithItsReason)
{
    const QByteArray nested = testpeer::NestedIdentifier(10000);
    testpeer::RawResponder peer([&nested](testpeer::RawResponder& responder) {
        if (responder.ReadRequest() != 0)
            responder.Respond(0x8021, 0xFF00, &nested);
        responder.Stall();
    });
    CRetrieveClient client;
    client.StartRetrieval();
    ASSERT_TRUE(client.Connect("FETCHWELL", "RAW", "127.0.0.1", peer.port()).Ok());
    const DicomResult result = client.MoveSeries("1.2.3", "1.2.3.4", "FETCHWELL");
    EXPECT_NE(result.Code(), quint32(kDicomOk));
    EXPECT_TRUE(result.Reason().contains("nested deeper than 100")) << result.Reason().toStdString();
    EXPECT_FALSE(client.HasAssociation());
}

TEST(RetrieveClient, AnAbortWhileTheArchiveNeverAnswersEndsWithinASecond)
{
    std::atomic<bool> requested{false};
    testpeer::RawResponder peer([&requested](testpeer::RawResponder& responder) {
        requested = responder.ReadRequest() != 0;
        responder.Stall();  // neither answers nor reads
    });
    CRetrieveClient client;  // the full 600 s receive time-out
    client.StartRetrieval();
    ASSERT_TRUE(client.Connect("FETCHWELL", "RAW", "127.0.0.1", peer.port()).Ok());
    DicomResult result;
    std::thread mover([&] { result = client.MoveSeries("1.2.3", "1.2.3.4", "FETCHWELL"); });
    // The C-MOVE has gone out: the client reads, or is about to (the abort ends either).
    const bool sent = QTest::qWaitFor([&requested] { return requested.load(); }, 10000);
    QElapsedTimer timer;
    timer.start();
    client.Abort();
    mover.join();
    ASSERT_TRUE(sent);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(result.Code(), quint32(kDicomStopped));
    EXPECT_FALSE(client.HasAssociation());
}

}  // namespace

}  // namespace fetchwell
