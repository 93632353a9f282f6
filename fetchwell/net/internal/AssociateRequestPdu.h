#pragma once
// The layout of an A-ASSOCIATE-RQ PDU (PS3.8 9.3.2), as far as the listener reads a
// request itself before DCMTK parses it.

#include <cstddef>
#include <vector>

namespace fetchwell {

constexpr std::size_t kPduHeaderBytes = 6;
constexpr unsigned char kAssociateRequestPdu = 0x01;

// Presentation context IDs are the odd numbers 1 to 255: a valid request holds at most
// this many contexts.
constexpr std::size_t kMaxPresentationContexts = 128;

// The length of the whole PDU (its header included) that `header` (at least
// kPduHeaderBytes) declares.
std::size_t PduBytes(const std::vector<unsigned char>& header);

// The presentation context items of a whole request PDU (of type 0x20, and 0x21, which
// DCMTK reads as contexts of a request too), counted up to the first item whose length
// runs past the end (DCMTK refuses such a request itself).
std::size_t PresentationContextCount(const std::vector<unsigned char>& pdu);

}  // namespace fetchwell
