#pragma once
// The one reading of a data set that came over an association, for the receiver's
// objects and the requests' responses alike: the PDVs are gathered as they are, up to
// a size bound, within the receive time-out of each read; they are parsed only once
// they are known not to be nested deeper than DCMTK's parser can follow; and each
// block of bytes is let go as soon as the parser has taken it, so that a large object
// is held about once.

#include "ByteBlocks.h"

#include "fetchwell/net/DicomMessage.h"

#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmnet/assoc.h>

#include <cstdint>
#include <memory>
#include <vector>

class DcmDataset;

namespace fetchwell {

// The bytes of one data set as they arrived, in blocks. The blocks of the first
// kKeptBytes stay allocated for the next data set (fresh memory for every object would
// cost a page fault per 4 KiB); those beyond are freed while the data set is parsed.
class ReceivedBytes {
public:
    static constexpr std::size_t kBlockBytes = std::size_t(1) << 20;
    static constexpr std::size_t kKeptBytes = std::size_t(64) << 20;
    static constexpr std::size_t kKeptBlocks = kKeptBytes / kBlockBytes;

    // Empties the bytes for the next data set of at most `limit` bytes.
    void Start(std::uint64_t limit);
    // Empties the bytes and frees all blocks beyond the kept ones.
    void Release();
    // false once the data set would pass its limit; nothing more is kept then.
    bool Append(const unsigned char* data, std::size_t size);
    bool Overflowed() const { return m_overflowed; }
    std::uint64_t Limit() const { return m_limit; }

    // Reads the blocks in order into `dataset` (encoded in `transferSyntax`), freeing
    // each block beyond the kept ones once read.
    OFCondition ParseInto(DcmDataset& dataset, E_TransferSyntax transferSyntax);
    // The filled part of each block.
    std::vector<ByteBlock> Blocks() const;
    // The memory the blocks hold, filled or not.
    std::size_t AllocatedBytes() const;

private:
    std::vector<std::vector<unsigned char>> m_blocks;  // each filled up to kBlockBytes, then the next
    std::size_t m_filledBlocks = 0;                    // blocks in use by this data set
    std::uint64_t m_size = 0;
    std::uint64_t m_limit = 0;
    bool m_overflowed = false;
};

// Why a data set was not taken.
enum class DataSetReading {
    kRead,
    kTooLarge,   // larger than the limit: its PDVs were read and dropped, the association goes on
    kRefused,    // nested too deep, or an encoding that cannot be followed or parsed
    kTimedOut,   // a read waited the whole time-out
    kNetwork,    // the association ended or broke: `condition` says how
};

struct DataSetOutcome {
    DataSetReading reading = DataSetReading::kRead;
    OFCondition condition;  // DCMTK's condition, or the refusal's text
};

// Receives the next data set on the association, within `timeoutSeconds` for each
// read and `maxBytes` in all, into `message` (its data set, presentation context and
// transfer syntax).
DataSetOutcome ReadDataSet(T_ASC_Association* association, int timeoutSeconds, std::uint64_t maxBytes,
                           ReceivedBytes& bytes, DicomMessage& message);

// Parses the bytes as a data set in `transferSyntax`, after the nesting scan; the data
// set is null unless the result is good. A refused data set's bytes are released.
OFCondition ParseDataSet(ReceivedBytes& bytes, E_TransferSyntax transferSyntax, std::unique_ptr<DcmDataset>& dataset);

// The abstract syntax (and transfer syntax, when asked) of an accepted presentation
// context of the association; empty when there is none of that ID.
QByteArray AbstractSyntaxOf(T_ASC_Association* association, T_ASC_PresentationContextID contextId,
                            E_TransferSyntax* transferSyntax);

}  // namespace fetchwell
