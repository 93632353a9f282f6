#pragma once
// The one parse of a received data set, for the receiver's objects and the requests'
// responses alike. Three guards stand between a peer's bytes and the stack of the
// thread that received them:
// - the nesting scan refuses, before the parse, what DCMTK's parser would read more
//   than kMaxSequenceNesting sequences deep or could not read at all;
// - the parser runs where the stack holds the deepest nesting the bytes can reach, else
//   on a thread whose stack holds far deeper nesting than the limit (DeepStack);
// - what the parser read more deeply nested than the limit after all is refused
//   there, and dropped there, as deleting it recurses as deep as reading it did.

#include "ReceivedBytes.h"

#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/ofstd/ofcond.h>

#include <memory>
#include <string>

class DcmDataset;
class DcmItem;

namespace fetchwell {

// A data set refused before or after its parse, with `text` saying why.
OFCondition DataSetRefusal(const std::string& text);

// How deep the sequences in `item` nest, as read: 0 without any, 1 for sequences whose
// items hold none, and so on.
int SequenceDepth(DcmItem& item);

// Parses the bytes as a data set in `transferSyntax`; the data set is null unless the
// result is good. The bytes are empty afterwards.
OFCondition ParseDataSet(ReceivedBytes& bytes, E_TransferSyntax transferSyntax, std::unique_ptr<DcmDataset>& dataset);

// The parse alone, on the calling thread, refusing what is nested deeper than `limit`.
// The caller's stack must hold the nesting the bytes can reach.
OFCondition ParseWithinNesting(ReceivedBytes& bytes, E_TransferSyntax transferSyntax, int limit,
                               std::unique_ptr<DcmDataset>& dataset);

}  // namespace fetchwell
