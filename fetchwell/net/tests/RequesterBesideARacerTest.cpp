// The requester while another user's process races for every new listening port of
// this process on 127.0.0.1 (ListenerRacer): the connect to a station that answers
// late leaves the racer a second and more to find what listens meanwhile, and the
// association must come about neither held nor broken by it, its echo answered.

#include "LatePort.h"
#include "ListenerRacer.h"

#include "fetchwell/net/DicomRequester.h"
#include "fetchwell/net/RequesterService.h"
#include "testsupport/DicomPeers.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcuid.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace fetchwell {

namespace {

// The station's first SYN is dropped: the connect completes with the system's next one,
// one second later, or three when that one was dropped too on a busy machine.
constexpr auto kConnectBound = std::chrono::seconds(8);
constexpr auto kStopBound = std::chrono::seconds(1);

}  // namespace

TEST(RequesterBesideARacer, AnotherUsersProcessNeitherHoldsNorBreaksAnAssociation)
{
    testsupport::PeerProcess peer;
    ASSERT_TRUE(testsupport::startStorescp(peer, testsupport::sandboxDir() + "/store"));
    testpeer::LatePort late(peer.port(), 200);
    testpeer::ListenerRacer racer({peer.port(), late.port()});
    ASSERT_TRUE(racer.running());

    for (int round = 0; round < 2; ++round) {
        DicomRequester requester(EchoService());
        std::future<DicomResult> connect = std::async(std::launch::async, [&] {
            return requester.Connect("FETCHWELL", "ANY_SCP", "127.0.0.1", round == 0 ? late.port() : peer.port());
        });
        if (connect.wait_for(kConnectBound) != std::future_status::ready) {
            ADD_FAILURE() << "round " << round << ": the connect is held";
            requester.Stop();
            EXPECT_EQ(connect.wait_for(kStopBound), std::future_status::ready) << "and a stop does not end it";
            return;
        }
        const DicomResult connected = connect.get();
        ASSERT_TRUE(connected.Ok()) << "round " << round << ": " << connected.Reason().toStdString();
        DicomRequest echo;
        echo.kind = DicomRequest::Kind::Echo;
        ASSERT_TRUE(requester.Send(echo).Ok());
        DicomMessage response;
        const DicomResult answered = requester.ReadResponse(response);
        EXPECT_EQ(answered.Code(), quint32(kDicomDataReceived)) << answered.Reason().toStdString();
        ASSERT_TRUE(answered.Status().has_value());
        EXPECT_EQ(*answered.Status(), 0);
        EXPECT_TRUE(requester.Release().Ok());
    }
}

}  // namespace fetchwell
