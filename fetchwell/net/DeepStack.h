#pragma once
// Room on the stack for DCMTK's parser, which descends one call per nested sequence
// (about 1.5 KiB of stack a level, measured on DCMTK 3.6.7): a received data set is
// parsed where the thread's stack holds the deepest nesting its bytes can reach, else on
// a deep-stack thread whose stack holds some hundred thousand levels. Should the nesting
// scan let through what the parser reads a few hundred or thousand levels deep, the
// parse ends and is refused afterwards, instead of overflowing a stack and ending the
// process. A deep stack is reserved address space: only the pages a job touches cost
// memory, and those are given back after each job.
//
// The deep-stack threads are shared by the whole process and kept for the next job: one
// is started when a job finds none free, and they end with the process. A receiver runs
// its whole association on one, so that its data sets are parsed without a hand-over.

#include <cstdint>
#include <functional>

namespace fetchwell {

// Runs `job` on a deep-stack thread and waits for it; an exception it throws is thrown
// here. false, with `job` not run, when no thread could be started.
bool RunOnDeepStack(const std::function<void()>& job);

// Whether the parser may go `levels` deep on the calling thread: it runs on a deep
// stack, or its stack has room for them and a reserve.
bool ParserFitsHere(std::uint64_t levels);

// Whether the calling code runs in a job on a deep-stack thread: what must run there (a
// receiver's association, a parse too deep for the caller's stack) can be seen to.
bool OnDeepStack();

}  // namespace fetchwell
