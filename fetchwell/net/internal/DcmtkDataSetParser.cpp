#include "DcmtkDataSetParser.h"

#include "DatasetNesting.h"

#include "fetchwell/net/DeepStack.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fetchwell {

namespace {

// Every nested level takes at least a sequence's and an item's header (8 bytes each).
constexpr std::uint64_t kLeastBytesALevel = 16;

}  // namespace

OFCondition DataSetRefusal(const std::string& text)
{
    return OFCondition(OFM_dcmdata, 0xFF01, OF_error, text.c_str());
}

int SequenceDepth(DcmItem& item)
{
    // A walk with a stack of its own, from each child to the next: DCMTK keeps the
    // children in lists, which find the next one at once, but the i-th only by a
    // search from the first.
    struct Open {
        DcmObject* container;
        DcmObject* child;  // the last one visited, null before the first
        int depth;         // sequences that hold its children
    };
    std::vector<Open> open = {{&item, nullptr, 0}};
    int deepest = 0;
    while (!open.empty()) {
        Open& innermost = open.back();
        DcmObject* child = innermost.container->nextInContainer(innermost.child);
        if (!child) {
            open.pop_back();
            continue;
        }
        innermost.child = child;
        const int depth = innermost.depth;
        // Items of a sequence are containers, and so are the sequences of an item
        // (encapsulated pixel data holds fragments, no items).
        const bool inSequence = innermost.container->ident() == EVR_SQ;
        if (inSequence) {
            open.push_back({child, nullptr, depth});
        } else if (child->ident() == EVR_SQ) {
            deepest = std::max(deepest, depth + 1);
            open.push_back({child, nullptr, depth + 1});
        }
    }
    return deepest;
}

OFCondition ParseWithinNesting(ReceivedBytes& bytes, E_TransferSyntax transferSyntax, int limit,
                               std::unique_ptr<DcmDataset>& dataset)
{
    dataset = std::make_unique<DcmDataset>();
    OFCondition result = bytes.ParseInto(*dataset, transferSyntax);
    if (result.good()) {
        const int depth = SequenceDepth(*dataset);
        if (depth > limit)
            result = DataSetRefusal("Data set refused: sequences nested " + std::to_string(depth)
                                    + " levels deep, more than " + std::to_string(limit));
    }
    if (result.bad())
        dataset.reset();
    return result;
}

OFCondition ParseDataSet(ReceivedBytes& bytes, E_TransferSyntax transferSyntax, std::unique_ptr<DcmDataset>& dataset)
{
    dataset.reset();
    const NestingVerdict verdict = ScanNesting(bytes.Blocks(), transferSyntax, kMaxSequenceNesting);
    if (verdict.scan != NestingScan::kWithinLimit) {
        bytes.Release();
        return DataSetRefusal("Data set refused: " + verdict.reason);
    }
    // The deepest the parser can go in these bytes, one more for a sequence at their end.
    if (ParserFitsHere(bytes.Size() / kLeastBytesALevel + 1))
        return ParseWithinNesting(bytes, transferSyntax, kMaxSequenceNesting, dataset);
    OFCondition result;
    const bool ran =
        RunOnDeepStack([&] { result = ParseWithinNesting(bytes, transferSyntax, kMaxSequenceNesting, dataset); });
    if (!ran) {
        bytes.Release();
        return DataSetRefusal("Data set refused: no thread to parse it on could be started");
    }
    return result;
}

}  // namespace fetchwell
