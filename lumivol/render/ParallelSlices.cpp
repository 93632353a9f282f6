#include "lumivol/render/ParallelSlices.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace lumivol {

namespace {

std::atomic<int> g_threadCount{0};
// Enough blocks to even out the threads, few enough that a block of slices spans
// whole huge pages of the large buffers.
constexpr int kBlocksPerThread = 4;

}  // namespace

int RenderThreadCount()
{
    const int set = g_threadCount.load();
    if (set > 0)
        return set;
    return std::max(1u, std::thread::hardware_concurrency());
}

void SetRenderThreadCount(int count)
{
    g_threadCount.store(std::max(0, count));
}

void ForEachSliceBlock(int count, const std::function<void(int, int)>& job)
{
    if (count <= 0)
        return;
    const int threads = std::min(RenderThreadCount(), count);
    if (threads == 1) {
        job(0, count);
        return;
    }
    const int blockSize = std::max(1, count / (threads * kBlocksPerThread));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int first = next.fetch_add(blockSize); first < count; first = next.fetch_add(blockSize))
            job(first, std::min(count, first + blockSize));
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
}

}  // namespace lumivol
