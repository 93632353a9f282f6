#include "lumivol/render/RawBuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace lumivol {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// A rendering holds two large buffers at once (the 8-bit cube and the voxels).
constexpr std::size_t kKeptBlocks = 2;

struct Block {
    void* bytes = nullptr;
    std::size_t capacity = 0;
};

// Released large blocks, newest last, for the next large buffers to reuse.
class KeptBlocks {
public:
    // The smallest kept block that holds size bytes; when none does, the kept blocks
    // go back to the system first, so that a larger volume does not hold both.
    Block Take(std::size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto best = m_blocks.end();
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
            if (it->capacity >= size && (best == m_blocks.end() || it->capacity < best->capacity))
                best = it;
        if (best == m_blocks.end()) {
            FreeAll();
            return {};
        }
        const Block found = *best;
        m_blocks.erase(best);
        return found;
    }

    void Keep(Block block)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_blocks.push_back(block);
        if (m_blocks.size() > kKeptBlocks) {
            std::free(m_blocks.front().bytes);
            m_blocks.erase(m_blocks.begin());
        }
    }

private:
    void FreeAll()
    {
        for (const Block& block : m_blocks)
            std::free(block.bytes);
        m_blocks.clear();
    }

    std::mutex m_mutex;
    std::vector<Block> m_blocks;
};

// Never destroyed: a buffer released during the program's exit may still come back.
KeptBlocks& keptBlocks()
{
    static KeptBlocks* blocks = new KeptBlocks;
    return *blocks;
}

Block NewBlock(std::size_t size)
{
    const bool huge = size >= kHugePage;
    const std::size_t alignment = huge ? kHugePage : alignof(std::max_align_t);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* bytes = std::aligned_alloc(alignment, rounded);
    if (!bytes)
        throw std::bad_alloc();
    if (huge)
        madvise(bytes, rounded, MADV_HUGEPAGE);  // a hint: without huge pages it works all the same
    return {bytes, rounded};
}

}  // namespace

void RawBuffer::Allocate(std::size_t size)
{
    Release();
    if (size == 0)
        return;
    Block block = size >= kHugePage ? keptBlocks().Take(size) : Block{};
    if (!block.bytes)
        block = NewBlock(size);
    m_bytes = static_cast<std::uint8_t*>(block.bytes);
    m_capacity = block.capacity;
    m_size = size;
}

void RawBuffer::Release()
{
    if (m_bytes && m_capacity >= kHugePage)
        keptBlocks().Keep({m_bytes, m_capacity});
    else
        std::free(m_bytes);
    m_bytes = nullptr;
    m_size = m_capacity = 0;
}

}  // namespace lumivol
