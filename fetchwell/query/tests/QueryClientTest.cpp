// The C-FIND client against a scripted peer that answers a study query with an
// identifier nested thousands of sequences deep: the query fails with the reason, the
// association is given up, and the process goes on.

#include "fetchwell/net/tests/RawResponder.h"
#include "fetchwell/query/QueryClient.h"

#include <gtest/gtest.h>

namespace fetchwell {

namespace {

TEST(QueryClient, AStudyResponseNestedTooDeepFailsTheQueryWithItsReason)
{
    const QByteArray nested = testpeer::NestedIdentifier(10000);
    testpeer::RawResponder peer([&nested](testpeer::RawResponder& responder) {
        if (responder.ReadRequest() != 0)
            responder.Respond(0x8020, 0xFF00, &nested);
        responder.Stall();
    });
    CQueryClient client;
    ASSERT_TRUE(client.Connect("FETCHWELL", "RAW", "127.0.0.1", peer.port()).Ok());
    ASSERT_TRUE(client.FindStudies("SMITH", "", "", "", "", "", "").Ok());
    std::vector<CQueryData> studies;
    const DicomResult result = client.ReadStudyResponses(studies);
    EXPECT_EQ(result.Code(), quint32(kDicomDataSetRefused));
    EXPECT_TRUE(result.Reason().contains("nested deeper than 100")) << result.Reason().toStdString();
    EXPECT_TRUE(studies.empty());
    EXPECT_FALSE(client.HasAssociation());
}

}  // namespace

}  // namespace fetchwell
