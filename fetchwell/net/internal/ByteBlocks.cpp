/*
 * Reads bytes and 16- or 32-bit numbers in either byte order from data split over several blocks,
 * walking forward from the block the last copy ended in.
 */
#include "ByteBlocks.h"

namespace fetchwell {

BlockCursor::BlockCursor(const std::vector<ByteBlock>& blocks, bool bigEndian)
    : m_blocks(blocks), m_bigEndian(bigEndian)
{
    for (const ByteBlock& block : blocks)
        m_size += block.size;
}

void BlockCursor::Copy(std::size_t position, std::size_t count, unsigned char* out)
{
    // Positions mostly grow; a step back (a value read again) starts over.
    if (position < m_blockStart) {
        m_block = 0;
        m_blockStart = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Loops because a block may be empty: with sizes 3, 0 and 4, position 3 is byte 0 of the
        // third block.
        while (position + i >= m_blockStart + m_blocks[m_block].size) {
            m_blockStart += m_blocks[m_block].size;
            ++m_block;
        }
        out[i] = m_blocks[m_block].data[position + i - m_blockStart];
    }
}

std::uint16_t BlockCursor::Read16(std::size_t position)
{
    unsigned char b[2];
    Copy(position, 2, b);
    return m_bigEndian ? std::uint16_t((b[0] << 8) | b[1]) : std::uint16_t(b[0] | (b[1] << 8));
}

std::uint32_t BlockCursor::Read32(std::size_t position)
{
    // Big endian bytes 00 01 00 02 give the halves 1 and 2, joined to 0x00010002.
    const std::uint32_t first = Read16(position);
    const std::uint32_t second = Read16(position + 2);
    return m_bigEndian ? (first << 16) | second : first | (second << 16);
}

}  // namespace fetchwell
