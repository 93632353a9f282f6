#pragma once
// The received blocks of a data set as DCMTK's parser reads a file: every byte is there
// at once, so the parser never stops in the middle of an element to wait for the next
// block. Its reading resumed in the middle of an element is not its reading of a file
// (encapsulated Pixel Data in a native transfer syntax fails at a block's end, a
// dropped element's rest is read as elements), and what the parser reads from a file is
// what the nesting scan follows.
//
// The parser takes a few bytes back now and then (a header it read ahead); a block is
// handed back through `passed` once the reading is well past its end.

#include <dcmtk/dcmdata/dcerror.h>
#include <dcmtk/dcmdata/dcistrma.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace fetchwell {

class BlockProducer : public DcmProducer {
public:
    // `blocks[0..count)` in order; `passed(i)` once block i is no longer read.
    BlockProducer(std::vector<std::vector<unsigned char>>& blocks, std::size_t count,
                  std::function<void(std::size_t)> passed);

    OFBool good() const override { return m_status.good(); }
    OFCondition status() const override { return m_status; }
    OFBool eos() override { return m_position == m_size; }
    offile_off_t avail() override { return offile_off_t(m_size - m_position); }
    offile_off_t read(void* buffer, offile_off_t length) override;
    offile_off_t skip(offile_off_t length) override;
    void putback(offile_off_t count) override;

private:
    // Moves on by `length` bytes, copying them to `out` when given.
    offile_off_t Advance(unsigned char* out, offile_off_t length);
    void HandBackPassedBlocks();

    std::vector<std::vector<unsigned char>>& m_blocks;
    std::function<void(std::size_t)> m_passed;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
    std::size_t m_block = 0;         // the block that holds m_position
    std::size_t m_blockStart = 0;    // where it starts
    std::size_t m_handedBack = 0;    // blocks [0, m_handedBack) are gone
    std::size_t m_handedBackEnd = 0; // the end of the last block gone
    OFCondition m_status;
};

class BlockInputStream : private BlockProducer, public DcmInputStream {
public:
    BlockInputStream(std::vector<std::vector<unsigned char>>& blocks, std::size_t count,
                     std::function<void(std::size_t)> passed);
    // Nothing to load a value from later: the parser reads every value at once.
    DcmInputStreamFactory* newFactory() const override { return nullptr; }
};

}  // namespace fetchwell
