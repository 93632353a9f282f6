#pragma once
// Runs a job over the slices of a volume on several threads. Every stage that goes
// through here gives the same bytes whatever the thread count: each slice is written
// by exactly one thread and depends only on input that no thread writes.

#include <functional>

namespace lumivol {

// The number of threads the preparation stages use: the machine's cores unless a
// count was set (benchmarks compare against one thread).
int RenderThreadCount();
void SetRenderThreadCount(int count);  // 0: back to the machine's cores

// Calls job(first, last) for consecutive blocks [first, last) covering [0, count),
// the caller's thread among the workers; returns when all blocks are done. Blocks go
// to whichever thread comes free next, so a thread that the machine slows down, or
// a block of slices that costs more than the others, holds up the rest for one small
// block at most.
void ForEachSliceBlock(int count, const std::function<void(int first, int last)>& job);

}  // namespace lumivol
