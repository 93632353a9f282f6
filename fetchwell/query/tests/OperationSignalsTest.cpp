// The signals of a worker's operation on a requester: an abort of one operation is
// forgotten by the next, its stop included.

#include "fetchwell/net/tests/RawResponder.h"
#include "fetchwell/query/OperationSignals.h"

#include <gtest/gtest.h>

namespace fetchwell {

namespace {

TEST(OperationSignals, TheNextOperationConnectsAfterAnAbortedOne)
{
    testpeer::RawResponder peer([](testpeer::RawResponder& responder) { responder.Stall(); });
    DicomRequester requester(FindService());
    OperationSignals operation;
    operation.Reset(requester);
    operation.Abort(requester);
    EXPECT_EQ(operation.Connect(requester, 611, "FETCHWELL", "RAW", "127.0.0.1", peer.port()).Code(),
              quint32(kDicomStopped));

    operation.Reset(requester);
    const DicomResult r = operation.Connect(requester, 611, "FETCHWELL", "RAW", "127.0.0.1", peer.port());
    EXPECT_TRUE(r.Ok()) << r.Reason().toStdString();
    EXPECT_TRUE(requester.HasAssociation());
    requester.Drop();
}

}  // namespace

}  // namespace fetchwell
