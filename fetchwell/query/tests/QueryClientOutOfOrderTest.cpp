// A study response whose identifier would cost DCMTK's parser time in the square of its
// size (elements far out of ascending tag order) fails the query at once with the
// reason, as one nested too deep does.

#include "fetchwell/net/tests/RawResponder.h"
#include "fetchwell/query/QueryClient.h"

#include <gtest/gtest.h>

namespace fetchwell {

namespace {

// Explicit VR Little Endian, the responder's preferred syntax: `count` elements in
// descending tag order.
QByteArray DescendingIdentifier(int count)
{
    const auto u16 = [](quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
    QByteArray bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes += u16(0x0011) + u16(quint16(0x1000 + i)) + "LO" + u16(2) + "AB";
    return bytes;
}

TEST(QueryClientOutOfOrder, AStudyResponseFarOutOfTagOrderFailsTheQueryWithItsReason)
{
    const QByteArray descending = DescendingIdentifier(40000);
    testpeer::RawResponder peer([&descending](testpeer::RawResponder& responder) {
        if (responder.ReadRequest() != 0)
            responder.Respond(0x8020, 0xFF00, &descending);
        responder.Stall();
    });
    CQueryClient client;
    ASSERT_TRUE(client.Connect("FETCHWELL", "RAW", "127.0.0.1", peer.port()).Ok());
    ASSERT_TRUE(client.FindStudies("SMITH", "", "", "", "", "", "").Ok());
    std::vector<CQueryData> studies;
    const DicomResult result = client.ReadStudyResponses(studies);
    EXPECT_EQ(result.Code(), quint32(kDicomDataSetRefused));
    EXPECT_TRUE(result.Reason().contains("out of ascending tag order")) << result.Reason().toStdString();
    EXPECT_TRUE(studies.empty());
}

}  // namespace

}  // namespace fetchwell
