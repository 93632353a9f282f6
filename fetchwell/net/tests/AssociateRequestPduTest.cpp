// The count of presentation contexts that the listener takes from a request before
// DCMTK parses it: DCMTK reads items of type 0x21 (an answer's context) in a request as
// contexts too, so a request of 0x21 items got past the bound and DCMTK negotiated them
// all.

#include "AssociateRequestPdu.h"
#include "RawAssociation.h"

#include <gtest/gtest.h>

namespace fetchwell {

namespace {

// Where each item of the request starts.
std::vector<std::size_t> ItemStarts(const std::vector<unsigned char>& pdu)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = kPduHeaderBytes + 68; at + 4 <= pdu.size();
         at += 4 + ((std::size_t(pdu[at + 2]) << 8) | pdu[at + 3]))
        starts.push_back(at);
    return starts;
}

std::vector<unsigned char> Request(int contexts)
{
    const QByteArray request = testpeer::ManyContextsRequest("FETCHWELL", contexts);
    return std::vector<unsigned char>(request.begin(), request.end());
}

TEST(AssociateRequestPdu, ContextItemsOfBothTypesCount)
{
    for (int contexts : {1, 128, 129, 5000}) {
        std::vector<unsigned char> pdu = Request(contexts);
        EXPECT_EQ(PresentationContextCount(pdu), std::size_t(contexts));
        // Every other context as an item of type 0x21.
        bool turn = false;
        for (std::size_t at : ItemStarts(pdu)) {
            if (pdu[at] == 0x20 && (turn = !turn))
                pdu[at] = 0x21;
        }
        EXPECT_EQ(PresentationContextCount(pdu), std::size_t(contexts)) << contexts;
    }
}

TEST(AssociateRequestPdu, AnItemThatRunsPastTheEndEndsTheCount)
{
    std::vector<unsigned char> pdu = Request(3);
    std::size_t lastContext = 0;
    for (std::size_t at : ItemStarts(pdu)) {
        if (pdu[at] == 0x20)
            lastContext = at;
    }
    pdu.resize(lastContext + 6);
    EXPECT_EQ(PresentationContextCount(pdu), 2u);
}

}  // namespace

}  // namespace fetchwell
