#include "DcmtkDataSetParser.h"

#include "DatasetNesting.h"

#include "fetchwell/net/DeepStack.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <algorithm>
#include <string>

namespace fetchwell {

namespace {

// Every nested level takes at least a sequence's and an item's header (8 bytes each).
constexpr std::uint64_t kLeastBytesALevel = 16;

int Depth(DcmSequenceOfItems& sequence)
{
    int deepest = 0;
    for (unsigned long i = 0; i < sequence.card(); ++i) {
        if (DcmItem* item = sequence.getItem(i))
            deepest = std::max(deepest, SequenceDepth(*item));
    }
    return 1 + deepest;
}

}  // namespace

OFCondition DataSetRefusal(const std::string& text)
{
    return OFCondition(OFM_dcmdata, 0xFF01, OF_error, text.c_str());
}

int SequenceDepth(DcmItem& item)
{
    int deepest = 0;
    for (unsigned long i = 0; i < item.card(); ++i) {
        DcmElement* element = item.getElement(i);
        if (element && element->ident() == EVR_SQ)
            deepest = std::max(deepest, Depth(*static_cast<DcmSequenceOfItems*>(element)));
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
