#pragma once
// The bytes of one data set as they arrived, in blocks, for the nesting scan and then
// DCMTK's parser. The blocks of the first kKeptBytes stay allocated for the next data
// set (fresh memory for every object would cost a page fault per 4 KiB); those beyond
// are freed while the data set is parsed, so that a large object is held about once.

#include "ByteBlocks.h"

#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/ofstd/ofcond.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class DcmDataset;

namespace fetchwell {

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
    std::uint64_t Size() const { return m_size; }

    // Reads the bytes into `dataset` (encoded in `transferSyntax`) as DCMTK reads them
    // from a file, freeing each block beyond the kept ones once read; the bytes are
    // empty afterwards.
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

}  // namespace fetchwell
