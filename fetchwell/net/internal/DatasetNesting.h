#pragma once
// A look at an encoded data set before DCMTK parses it: DCMTK's parser descends one
// call per nested sequence, so a data set nested some thousands of levels deep would
// overflow the receiving thread's stack. The scan walks the little-endian encoding
// with a stack of its own and never reads past the bytes.

#include <cstddef>
#include <vector>

namespace fetchwell {

// Data sets nested deeper than this are refused; real objects stay far below it.
constexpr int kMaxSequenceNesting = 100;

enum class NestingScan {
    kWithinLimit,
    kTooDeep,     // some sequence lies more than `limit` sequences deep
    kUnreadable,  // the encoding cannot be followed: it is not handed to DCMTK either
};

// Walks the encoding as DCMTK's parser reads it (element lengths by VR, an unknown VR
// of two upper-case letters with a four-byte length, as DCMTK reads it). Values that
// are not sequences are skipped by their length; a value of defined length that
// starts with an item counts as a sequence (as DCMTK may read it as one); fragments of
// encapsulated pixel data are not looked into. A VR that DCMTK reads by rules of its
// own, a value past the end, a stray item or delimiter, or a truncated encoding is
// unreadable.
// The data set is given as its bytes in order, in blocks of any size.
struct ByteBlock {
    const unsigned char* data;
    std::size_t size;
};
NestingScan ScanNesting(const std::vector<ByteBlock>& blocks, bool explicitVr, int limit);

}  // namespace fetchwell
