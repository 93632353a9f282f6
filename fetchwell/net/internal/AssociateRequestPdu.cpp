#include "AssociateRequestPdu.h"

#include <cstdint>

namespace fetchwell {

namespace {

// Behind the header: protocol version, reserved, called and calling AE titles, reserved.
constexpr std::size_t kFirstItem = kPduHeaderBytes + 68;
constexpr std::size_t kItemHeaderBytes = 4;
// The request's context item is 0x20; DCMTK takes the answer's 0x21 there as a context too.
constexpr unsigned char kPresentationContextItem = 0x20;
constexpr unsigned char kPresentationContextAnswerItem = 0x21;

}  // namespace

std::size_t PduBytes(const std::vector<unsigned char>& header)
{
    const std::uint32_t length = (std::uint32_t(header[2]) << 24) | (std::uint32_t(header[3]) << 16)
        | (std::uint32_t(header[4]) << 8) | std::uint32_t(header[5]);
    return kPduHeaderBytes + length;
}

std::size_t PresentationContextCount(const std::vector<unsigned char>& pdu)
{
    std::size_t count = 0;
    std::size_t at = kFirstItem;
    while (at + kItemHeaderBytes <= pdu.size()) {
        const std::size_t length = (std::size_t(pdu[at + 2]) << 8) | std::size_t(pdu[at + 3]);
        if (at + kItemHeaderBytes + length > pdu.size())
            break;
        if (pdu[at] == kPresentationContextItem || pdu[at] == kPresentationContextAnswerItem)
            ++count;
        at += kItemHeaderBytes + length;
    }
    return count;
}

}  // namespace fetchwell
