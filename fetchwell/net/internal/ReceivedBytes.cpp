/*
 * Collects a data set in blocks of equal capacity and feeds them to DCMTK's parser. Start sets the
 * limit, Append fills block after block until the limit would be passed, and ParseInto reads them
 * and empties the object. Blocks are reused: m_filledBlocks tells how many hold current data, and
 * those after it are allocated but empty.
 */
#include "ReceivedBytes.h"

#include "BlockStream.h"

#include <dcmtk/dcmdata/dcdatset.h>

#include <algorithm>

namespace fetchwell {

void ReceivedBytes::Start(std::uint64_t limit)
{
    Release();
    m_limit = limit;
}

void ReceivedBytes::Release()
{
    // clear keeps each block's capacity, so the next data set fills the same memory.
    for (std::size_t i = 0; i < m_filledBlocks && i < m_blocks.size(); ++i)
        m_blocks[i].clear();
    if (m_blocks.size() > kKeptBlocks)
        m_blocks.resize(kKeptBlocks);
    m_filledBlocks = 0;
    m_size = 0;
    m_overflowed = false;
}

bool ReceivedBytes::Append(const unsigned char* data, std::size_t size)
{
    if (m_overflowed || m_size + size > m_limit) {
        // What came of it is of no use: the memory goes back at once, not when the
        // next data set starts.
        if (!m_overflowed)
            Release();
        // Set after Release, which resets the flag; from here each Append fails until Start or
        // Release.
        m_overflowed = true;
        return false;
    }
    m_size += size;
    while (size > 0) {
        if (m_filledBlocks == 0 || m_blocks[m_filledBlocks - 1].size() == kBlockBytes) {
            if (m_blocks.size() == m_filledBlocks)
                m_blocks.emplace_back();
            m_blocks[m_filledBlocks].reserve(kBlockBytes);
            ++m_filledBlocks;
        }
        std::vector<unsigned char>& block = m_blocks[m_filledBlocks - 1];
        // From an empty start, 1.5 MiB fills one block and half of a second.
        const std::size_t taken = std::min(size, kBlockBytes - block.size());
        block.insert(block.end(), data, data + taken);
        data += taken;
        size -= taken;
    }
    return true;
}

std::vector<ByteBlock> ReceivedBytes::Blocks() const
{
    std::vector<ByteBlock> blocks;
    for (std::size_t i = 0; i < m_filledBlocks; ++i)
        blocks.push_back({m_blocks[i].data(), m_blocks[i].size()});
    return blocks;
}

std::size_t ReceivedBytes::AllocatedBytes() const
{
    std::size_t bytes = 0;
    for (const std::vector<unsigned char>& block : m_blocks)
        bytes += block.capacity();
    return bytes;
}

OFCondition ReceivedBytes::ParseInto(DcmDataset& dataset, E_TransferSyntax transferSyntax)
{
    OFCondition result;
    {
        BlockInputStream input(m_blocks, m_filledBlocks, [this](std::size_t block) {
            // The swap frees the memory, which clear would keep; the emptied vector stays in
            // m_blocks, so later indexes still hold.
            if (block >= kKeptBlocks)
                std::vector<unsigned char>().swap(m_blocks[block]);
        });
        dataset.transferInit();
        result = dataset.read(input, transferSyntax);
        dataset.transferEnd();
    }
    Release();
    return result;
}

}  // namespace fetchwell
