#pragma once
// An encoded data set as it arrived: its bytes in order, in blocks of any size, read
// at increasing positions without copying them into one piece.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fetchwell {

struct ByteBlock {
    const unsigned char* data;
    std::size_t size;
};

class BlockCursor {
public:
    BlockCursor(const std::vector<ByteBlock>& blocks, bool bigEndian);

    std::size_t Size() const { return m_size; }
    // The caller checked that the bytes lie within Size().
    void Copy(std::size_t position, std::size_t count, unsigned char* out);
    std::uint16_t Read16(std::size_t position);
    std::uint32_t Read32(std::size_t position);

private:
    const std::vector<ByteBlock>& m_blocks;
    std::size_t m_size = 0;
    bool m_bigEndian;
    // The block that holds the last byte asked for, and where it starts.
    std::size_t m_block = 0;
    std::size_t m_blockStart = 0;
};

}  // namespace fetchwell
