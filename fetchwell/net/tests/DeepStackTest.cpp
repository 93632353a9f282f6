// Where DCMTK's parser may run: here when the stack has room for the deepest nesting the
// bytes can reach, on a deep-stack thread always; and what a job on one throws arrives
// with its caller.

#include "fetchwell/net/DeepStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace fetchwell {

namespace {

TEST(DeepStack, TheParserRunsWhereTheStackHoldsItsNesting)
{
    // A test thread has some MiB of stack: a few hundred levels fit, a million do not.
    EXPECT_TRUE(ParserFitsHere(500));
    EXPECT_FALSE(ParserFitsHere(1000000));
    bool fitsOnDeepStack = false;
    ASSERT_TRUE(RunOnDeepStack([&] { fitsOnDeepStack = ParserFitsHere(1000000); }));
    EXPECT_TRUE(fitsOnDeepStack);
}

// True once `flag` is set, false after ten seconds without.
bool WaitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return flag;
}

TEST(DeepStack, JobsOfSeveralThreadsRunAtOnceAndTheirFailuresComeBack)
{
    // A job that waits for a second one to run: they run on two threads at once.
    std::atomic<bool> firstRunning{false}, secondRan{false}, firstSawSecond{false};
    std::thread other([&] {
        RunOnDeepStack([&] {
            firstRunning = true;
            firstSawSecond = WaitFor(secondRan);
        });
    });
    EXPECT_TRUE(WaitFor(firstRunning));
    EXPECT_TRUE(RunOnDeepStack([&] { secondRan = true; }));
    other.join();
    EXPECT_TRUE(firstSawSecond);
    EXPECT_THROW(RunOnDeepStack([] { throw std::runtime_error("failed"); }), std::runtime_error);
}

}  // namespace

}  // namespace fetchwell
