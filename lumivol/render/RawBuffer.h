#pragma once
// A byte buffer that is not cleared when it is made: the large volume buffers are
// written in full by the stages that fill them (on several threads, which then also
// share the cost of first touching the memory). Large buffers ask for huge pages, so
// that touching them costs a few hundred page faults rather than tens of thousands.

#include <cstddef>
#include <cstdint>
#include <memory>

class RawBuffer {
public:
    void Allocate(std::size_t size);
    void Release();
    std::uint8_t* data() const { return m_bytes.get(); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::uint8_t& operator[](std::size_t index) const { return m_bytes.get()[index]; }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const;
    };
    std::unique_ptr<std::uint8_t, Free> m_bytes;
    std::size_t m_size = 0;
};
