#include "lumivol/render/ParallelSlices.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_threadCount{0};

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
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    const int base = count / threads;
    const int extra = count % threads;
    int first = 0;
    for (int t = 0; t < threads; ++t) {
        const int last = first + base + (t < extra ? 1 : 0);
        if (t == threads - 1)
            job(first, last);  // the caller's thread takes the last block
        else
            workers.emplace_back(job, first, last);
        first = last;
    }
    for (std::thread& worker : workers)
        worker.join();
}
