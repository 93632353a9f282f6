#include "lumivol/render/RawBuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

void RawBuffer::Free::operator()(std::uint8_t* bytes) const
{
    std::free(bytes);
}

void RawBuffer::Allocate(std::size_t size)
{
    Release();
    if (size == 0)
        return;
    const bool huge = size >= kHugePage;
    const std::size_t alignment = huge ? kHugePage : alignof(std::max_align_t);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* bytes = std::aligned_alloc(alignment, rounded);
    if (!bytes)
        throw std::bad_alloc();
    if (huge)
        madvise(bytes, rounded, MADV_HUGEPAGE);  // a hint: without huge pages it works all the same
    m_bytes.reset(static_cast<std::uint8_t*>(bytes));
    m_size = size;
}

void RawBuffer::Release()
{
    m_bytes.reset();
    m_size = 0;
}
