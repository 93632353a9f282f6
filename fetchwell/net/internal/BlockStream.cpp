/*
 * Feeds DCMTK's parser from a data set held in separate blocks, as if they were one run of bytes.
 * Reads and skips share one forward path, which reports a block by its index once the position is
 * far enough past it. Putback steps back only within blocks not yet reported.
 */
#include "BlockStream.h"

#include <algorithm>
#include <cstring>

namespace fetchwell {

namespace {

// Far more than the parser ever takes back (an element's header).
constexpr std::size_t kPutbackBytes = 4096;

}  // namespace

BlockProducer::BlockProducer(std::vector<std::vector<unsigned char>>& blocks, std::size_t count,
                             std::function<void(std::size_t)> passed)
    : m_blocks(blocks), m_passed(std::move(passed))
{
    for (std::size_t i = 0; i < count; ++i)
        m_size += blocks[i].size();
}

offile_off_t BlockProducer::read(void* buffer, offile_off_t length)
{
    return Advance(static_cast<unsigned char*>(buffer), length);
}

offile_off_t BlockProducer::skip(offile_off_t length)
{
    return Advance(nullptr, length);
}

offile_off_t BlockProducer::Advance(unsigned char* out, offile_off_t length)
{
    if (!good() || length <= 0)
        return 0;
    std::size_t left = std::min(std::size_t(length), m_size - m_position);
    const std::size_t moved = left;
    while (left > 0) {
        // Runs only while bytes are wanted, so m_block stays on the last block at the end; as a
        // loop it also passes empty blocks.
        while (m_position == m_blockStart + m_blocks[m_block].size()) {
            m_blockStart += m_blocks[m_block].size();
            ++m_block;
        }
        const std::size_t offset = m_position - m_blockStart;
        const std::size_t taken = std::min(left, m_blocks[m_block].size() - offset);
        if (out) {
            std::memcpy(out, m_blocks[m_block].data() + offset, taken);
            out += taken;
        }
        m_position += taken;
        left -= taken;
        HandBackPassedBlocks();
    }
    return offile_off_t(moved);
}

void BlockProducer::HandBackPassedBlocks()
{
    // With blocks of 10000 bytes, block 0 is reported once the position reaches 14096. Its size is
    // added before the callback, so the callback may empty it.
    while (m_handedBack < m_block && m_handedBackEnd + m_blocks[m_handedBack].size() + kPutbackBytes <= m_position) {
        m_handedBackEnd += m_blocks[m_handedBack].size();
        m_passed(m_handedBack++);
    }
}

void BlockProducer::putback(offile_off_t count)
{
    if (count < 0 || std::size_t(count) > m_position - m_handedBackEnd) {
        m_status = EC_IllegalCall;
        return;
    }
    m_position -= std::size_t(count);
    // From position 10002 with blocks of 10000 bytes, putback(8) gives 9994 and returns to block
    // 0.
    while (m_position < m_blockStart) {
        --m_block;
        m_blockStart -= m_blocks[m_block].size();
    }
}

BlockInputStream::BlockInputStream(std::vector<std::vector<unsigned char>>& blocks, std::size_t count,
                                   std::function<void(std::size_t)> passed)
    : BlockProducer(blocks, count, std::move(passed)), DcmInputStream(this)
{
}

}  // namespace fetchwell
