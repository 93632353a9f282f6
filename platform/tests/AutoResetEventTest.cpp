/*
 * Exercises an event that stores at most one signal, which a successful wait takes away. Each test
 * has its own event, and the threaded ones use short sleeps and check results that hold in either
 * order of arrival.
 */
#include "platform/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using platform::AutoResetEvent;

namespace {

TEST(AutoResetEvent, WaitTimesOutWhileNotSignalled)
{
    AutoResetEvent event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.wait(30));
    // Only a lower bound is checked, so a slow machine cannot fail it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_FALSE(event.wait(0));
}

TEST(AutoResetEvent, ASignalIsKeptUntilOneWaitConsumesIt)
{
    AutoResetEvent event;
    event.set();
    event.set();  // signalling twice is still one signal
    EXPECT_TRUE(event.isSet());
    EXPECT_TRUE(event.wait(0));
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.wait(0));

    event.set();
    event.reset();
    EXPECT_FALSE(event.wait(0));
}

TEST(AutoResetEvent, OneSignalReleasesOneOfTwoWaiters)
{
    AutoResetEvent event;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] { released += event.wait(300) ? 1 : 0; });
    // Gives both threads time to start waiting. A late one would still find the signal kept, so
    // the sum is 1 + 0 either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event.set();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(event.isSet());
}

TEST(AutoResetEvent, SignalFromAnotherThreadEndsAnEndlessWait)
{
    AutoResetEvent event;
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.set();
    });
    EXPECT_TRUE(event.wait(-1));
    // The thread uses the local event by reference, so it must end first.
    signaller.join();
}

}  // namespace
