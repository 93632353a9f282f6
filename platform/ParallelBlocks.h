#pragma once
// Runs a job over consecutive blocks of [0, count) on several threads at once, the
// calling thread among them, and returns when every block is done. Header only, so
// that the image library's kernels can use it without linking the platform library.
//
// A block is worth a thread of its own only when it holds at least `costPerThread`
// units of work (`costPerItem` units an item); small jobs run on the calling thread.
// Each block should write only its own items, so that the result does not depend on
// the number of threads.

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <thread>
#include <vector>

namespace platform {

// job(first, last) returns false to report a failure (or a stop asked for); running
// out of memory in a block counts as a failure. True when every block succeeded.
template <typename Job>
bool forEachBlock(int count, long costPerItem, long costPerThread, const Job& job)
{
    std::atomic<bool> failed{false};
    const auto block = [&job, &failed](int first, int last) {
        try {
            if (!job(first, last))
                failed = true;
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    };
    const long cores = std::max(1u, std::thread::hardware_concurrency());
    const long wanted = std::max(1L, static_cast<long>(count) * costPerItem / std::max(1L, costPerThread));
    const int threads = static_cast<int>(std::min({cores, wanted, static_cast<long>(std::max(count, 1))}));
    std::vector<std::thread> helpers;
    int first = 0;
    for (int t = 1; t < threads; ++t) {
        const int last = static_cast<int>(static_cast<long>(count) * t / threads);
        try {
            helpers.emplace_back(block, first, last);
        } catch (const std::exception&) {
            // No thread to spare: the calling thread takes this block too.
            continue;
        }
        first = last;
    }
    block(first, count);
    for (std::thread& helper : helpers)
        helper.join();
    return !failed;
}

}  // namespace platform
