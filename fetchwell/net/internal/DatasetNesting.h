#pragma once
// A look at an encoded data set or command before DCMTK parses it: DCMTK's parser
// descends one call per nested sequence, so a data set nested some thousands of levels
// deep would overflow the receiving thread's stack. The scan walks the encoding with a
// stack of its own, reads every element as the parser will (DcmtkElementReading), keeps
// the private creators of each item by the parser's own rule (ItemCreators), and never
// reads past the bytes. Where the parser's reading of an element depends on the
// creators it knows, the scan counts the deeper reading, so that a creator it followed
// wrongly can make it refuse too much, never too little.

#include "ByteBlocks.h"

#include <dcmtk/dcmdata/dcxfer.h>

#include <string>
#include <vector>

namespace fetchwell {

// Data sets nested deeper than this are refused; real objects stay far below it.
constexpr int kMaxSequenceNesting = 100;
// Data sets with an item (or a top level) whose elements come at or below an earlier
// element of theirs more often than this are refused: DCMTK's parser spends time in the
// item's size on each. Real objects have a few at most.
constexpr int kMaxElementsOutOfOrder = 16;

enum class NestingScan {
    kWithinLimit,
    kTooDeep,     // some sequence lies more than `limit` sequences deep
    kUnreadable,  // the parser would fail on it: it is not handed to the parser either
    kOutOfOrder,  // an item's elements leave ascending tag order too often
};

struct NestingVerdict {
    NestingScan scan = NestingScan::kWithinLimit;
    std::string reason;  // what was too deep or could not be read, and where
    // Refused while counting an element as the sequence it may be read as: where the
    // parser's reading of an element depends on the private creators it knows, the scan
    // counts the deeper reading, so that it may refuse too much but never too little.
    bool deeperReading = false;
};

// The data set (or command) in `syntax`, given as its bytes in order. Only what the
// parser reads as a sequence counts: a binary value that happens to hold item tags is
// a value, unless it is a private element in Implicit VR (see deeperReading). Where the parser ends early (an item delimiter at the top level), so does
// the scan. Stream-compressed syntaxes are unreadable: their bytes are not what the
// parser reads.
NestingVerdict ScanNesting(const std::vector<ByteBlock>& blocks, E_TransferSyntax syntax, int limit);

}  // namespace fetchwell
