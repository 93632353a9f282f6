#pragma once
// Threads whose stacks hold DCMTK's parser some hundred thousand sequences deep: it
// descends one call per nested sequence (about 1.5 KiB of stack each), so a received
// data set is parsed on one of them. Should the nesting scan let through what the
// parser reads a few hundred or thousand levels deep, the parse ends and is refused
// afterwards, instead of overflowing the receiving thread's stack and ending the
// process. A stack is reserved address space: only the pages a parse touches cost
// memory, and those are given back after each job.
//
// The threads are shared by the whole process and kept for the next job: one is
// started when a job finds none free, and they end with the process.

#include <cstddef>
#include <functional>

namespace fetchwell {

constexpr std::size_t kDeepStackBytes = std::size_t(256) << 20;

// Runs `job` on a deep-stack thread and waits for it; an exception it throws is thrown
// here. false, with `job` not run, when no thread could be started.
bool RunOnDeepStack(const std::function<void()>& job);

}  // namespace fetchwell
