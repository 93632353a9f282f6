#pragma once
// A byte buffer that is not cleared when it is made: the large volume buffers are
// written in full by the stages that fill them. Large buffers ask for huge pages, and
// a released large block is kept for the next buffer of the process that fits in it:
// first touching fresh memory costs the kernel a page fault and a page clear for every
// page, which on a virtual machine is slower than the stage that fills the buffer and
// does not scale with the threads. A new rendering of the same volume reuses the
// blocks of the last one and pays none of it.

#include <cstddef>
#include <cstdint>

namespace lumivol {

class RawBuffer {
public:
    RawBuffer() = default;
    ~RawBuffer() { Release(); }
    RawBuffer(const RawBuffer&) = delete;
    RawBuffer& operator=(const RawBuffer&) = delete;

    void Allocate(std::size_t size);
    void Release();
    std::uint8_t* data() const { return m_bytes; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::uint8_t& operator[](std::size_t index) const { return m_bytes[index]; }

private:
    std::uint8_t* m_bytes = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;  // what the block holds; at least m_size
};

}  // namespace lumivol
