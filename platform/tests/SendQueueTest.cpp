#include "platform/widgets/SendQueue.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>

#include <atomic>
#include <thread>

using namespace platform;

TEST(SendQueue, TheGuiThreadRunsItsOwnSendsAtOnce)
{
    QObject target;
    int calls = 0;
    EXPECT_TRUE(SendQueue::instance().send(&target, [&] { ++calls; }, 100));
    EXPECT_EQ(calls, 1);
}

TEST(SendQueue, AWorkersSendRunsOnTheGuiThreadFromTheEventLoop)
{
    QObject target;
    std::atomic<bool> sent{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        sent = SendQueue::instance().send(&target, [&] { ranOn = std::this_thread::get_id(); });
    });
    QTRY_VERIFY_WITH_TIMEOUT(sent.load(), 5000);
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(SendQueue, AnAbandonedSendIsSkipped)
{
    QObject target;
    std::atomic<int> calls{0};
    bool result = true;
    // The GUI thread is busy (joining) and serves nothing: the sender gives up.
    std::thread worker([&] { result = SendQueue::instance().send(&target, [&] { ++calls; }, 100); });
    worker.join();
    EXPECT_FALSE(result);
    QTest::qWait(20);
    EXPECT_EQ(SendQueue::instance().service(), 0);
    EXPECT_EQ(calls.load(), 0);
}

TEST(SendQueue, ASendToATargetThatIsGoneDoesNotRun)
{
    auto* target = new QObject;
    std::atomic<int> calls{0};
    std::atomic<bool> done{false};
    bool result = true;
    std::thread worker([&] {
        result = SendQueue::instance().send(target, [&] { ++calls; }, 5000);
        done = true;
    });
    QTest::qSleep(50);  // the entry waits in the queue now
    delete target;
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 5000);
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(calls.load(), 0);
}
