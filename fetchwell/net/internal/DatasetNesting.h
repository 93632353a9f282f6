#pragma once
// A look at an encoded data set or command before DCMTK parses it: DCMTK's parser
// descends one call per nested sequence, so a data set nested some thousands of levels
// deep would overflow the receiving thread's stack. The scan walks the encoding with a
// stack of its own, reads every element as the parser will (DcmtkElementReading), keeps
// the private creators of each item by the parser's own rule (ItemCreators), and never
// reads past the bytes. Up to the first element of an item that leaves ascending tag
// order, the creators the parser knows are certain, and each element is read as the
// parser reads it. After that, where the parser's reading of an element depends on the
// creators it knows, the scan counts the deeper reading (as a sequence), so that a
// creator it followed wrongly can make it refuse too much, never too little; a level of
// that reading counts once an item opens in it, or when it ends as an empty sequence,
// and where that reading ends elsewhere than the element's value, the value is read.
// The scan also refuses what would cost the parser more than linear time: items whose
// elements leave ascending order too often, or that hold too many private creators.
// Its own time grows linearly with the bytes.

#include "ByteBlocks.h"

#include <dcmtk/dcmdata/dcxfer.h>

#include <string>
#include <vector>

namespace fetchwell {

// Data sets nested deeper than this are refused; real objects stay far below it.
constexpr int kMaxSequenceNesting = 100;
// DCMTK's parser spends time in the size of an item on each of its elements that comes
// at or below an earlier one, and in the count of the item's private creators on each
// private element. Data sets with an item (or a top level) that holds more of either
// are refused; real objects have a few at most (pydicom's test files: at most 9
// creators an item).
constexpr int kMaxElementsOutOfOrder = 16;
constexpr int kMaxPrivateCreators = 256;

enum class NestingScan {
    kWithinLimit,
    kTooDeep,     // some sequence lies more than `limit` sequences deep
    kUnreadable,  // the parser would fail on it: it is not handed to the parser either
    kTooCostly,   // an item leaves ascending tag order too often, or holds too many
                  // private creators: the parser's time would grow faster than its size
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
// a value, unless it is a private element in Implicit VR read after an element out of
// order (see deeperReading). Where the parser ends early (an item delimiter at the top
// level), so does the scan. Stream-compressed syntaxes are unreadable: their bytes are not what the
// parser reads.
NestingVerdict ScanNesting(const std::vector<ByteBlock>& blocks, E_TransferSyntax syntax, int limit);

}  // namespace fetchwell
