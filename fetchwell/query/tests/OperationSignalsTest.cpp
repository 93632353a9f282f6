// The signals of a worker's operation on a requester: an abort of one operation is
// forgotten by the next, its stop included; a cancel or an abort given before or while
// the connect is under way ends the connect at once, whatever the station does.

#include "fetchwell/net/tests/PortThatDropsConnects.h"
#include "fetchwell/net/tests/RawResponder.h"
#include "fetchwell/net/tests/SleepingThread.h"
#include "fetchwell/query/OperationSignals.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace fetchwell {

namespace {

// Far below the 1.5 s the window gives a cancel before it aborts.
constexpr int kAtOnceMs = 1000;

TEST(OperationSignals, TheNextOperationConnectsAfterAnAbortedOne)
{
    testpeer::RawResponder peer([](testpeer::RawResponder& responder) { responder.Stall(); });
    DicomRequester requester(FindService());
    OperationSignals operation;
    operation.Reset(requester);
    operation.Abort(requester);
    EXPECT_EQ(operation.Connect(requester, "FETCHWELL", "RAW", "127.0.0.1", peer.port()).Code(),
              quint32(kDicomStopped));

    operation.Reset(requester);
    const DicomResult r = operation.Connect(requester, "FETCHWELL", "RAW", "127.0.0.1", peer.port());
    EXPECT_TRUE(r.Ok()) << r.Reason().toStdString();
    EXPECT_TRUE(requester.HasAssociation());
    requester.Drop();
}

// A station that drops the connection attempts, and one that takes the connection but
// never answers the association request; the signal comes before the connect begins or
// once it waits on its socket. A cancel has no request to end yet: it ends the connect
// as an abort does, instead of letting it wait for the window's abort.
TEST(OperationSignals, ACancelOrAbortBeforeOrDuringTheConnectEndsItAtOnce)
{
    struct Station {
        const char* what;
        std::function<int()> start;
    };
    std::unique_ptr<testpeer::PortThatDropsConnects> dropping;
    QTcpServer silent;  // the system takes the connections; nothing reads them
    const Station stations[] = {
        {"drops the connection attempts",
         [&] {
             dropping = std::make_unique<testpeer::PortThatDropsConnects>();
             return dropping->full() ? dropping->port() : 0;
         }},
        {"never answers the association request",
         [&] { return silent.listen(QHostAddress::LocalHost) ? int(silent.serverPort()) : 0; }},
    };
    for (const Station& station : stations) {
        const int port = station.start();
        ASSERT_NE(port, 0) << station.what;
        for (const bool cancel : {true, false}) {
            for (const bool beforeConnect : {true, false}) {
                SCOPED_TRACE(std::string(station.what) + (cancel ? ", cancel" : ", abort") +
                             (beforeConnect ? " before the connect" : " during the connect"));
                DicomRequester requester(FindService());
                OperationSignals operation;
                operation.Reset(requester);
                auto signal = [&] { cancel ? operation.Cancel(requester, 611) : operation.Abort(requester); };
                if (beforeConnect)
                    signal();
                std::atomic<pid_t> connecting{0};
                std::atomic<bool> ended{false};
                DicomResult r;
                std::thread worker([&] {
                    connecting = testpeer::CurrentThreadId();
                    r = operation.Connect(requester, "FETCHWELL", "SILENT", "127.0.0.1", port);
                    ended = true;
                });
                if (!beforeConnect) {
                    EXPECT_TRUE(QTest::qWaitFor(
                        [&] { return ended || (connecting != 0 && testpeer::SleepsOnSocket(connecting)); }, 10000));
                    signal();
                }
                QElapsedTimer sinceSignal;
                sinceSignal.start();
                const bool endedAtOnce = QTest::qWaitFor([&] { return ended.load(); }, kAtOnceMs);
                if (!endedAtOnce)
                    operation.Abort(requester);  // the connect waits on: the abort ends it
                worker.join();
                EXPECT_TRUE(endedAtOnce) << "ended " << sinceSignal.elapsed() << " ms after the signal";
                EXPECT_EQ(r.Code(), quint32(kDicomStopped)) << r.Reason().toStdString();
                EXPECT_FALSE(requester.HasAssociation());
            }
        }
    }
}

}  // namespace

}  // namespace fetchwell
