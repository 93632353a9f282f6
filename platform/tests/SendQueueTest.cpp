#include "platform/widgets/SendQueue.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

#include <atomic>
#include <memory>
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
    WAIT_UNTIL(sent.load(), 5000);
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
    // The call that wakes the event loop for the entry arrives now, and skips it too.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    EXPECT_EQ(SendQueue::instance().service(), 0);
    EXPECT_EQ(calls.load(), 0);
}

namespace {

// Holds back the call that a send posts to wake the GUI thread's event loop, which
// would serve the queue: once it has come, the sender's entry waits in the queue.
class WakeCallCatcher : public QObject {
public:
    WakeCallCatcher()
    {
        // A wake-up call of an earlier send is not this one.
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        QCoreApplication::instance()->installEventFilter(this);
    }
    std::atomic<bool> caught{false};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != QCoreApplication::instance() || event->type() != QEvent::MetaCall)
            return false;
        caught = true;
        return true;
    }
};

}  // namespace

TEST(SendQueue, ASendToATargetThatIsGoneDoesNotRun)
{
    auto* target = new QObject;
    std::atomic<int> calls{0};
    std::atomic<bool> done{false};
    bool result = true;
    auto catcher = std::make_unique<WakeCallCatcher>();
    std::thread worker([&] {
        result = SendQueue::instance().send(target, [&] { ++calls; }, 5000);
        done = true;
    });
    WAIT_UNTIL(catcher->caught.load(), 5000);
    catcher.reset();
    delete target;
    SendQueue::instance().service();
    WAIT_UNTIL(done.load(), 5000);
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(calls.load(), 0);
}

#include "platform/WorkerThread.h"
#include "platform/widgets/WorkerWait.h"

namespace {

// A worker that asks the GUI thread to run a call, as a worker reports a picture.
class SendingWorker : public WorkerThread {
public:
    explicit SendingWorker(QObject* target) : m_target(target) {}
    ~SendingWorker() override { join(-1); }
    std::atomic<bool> ranOnGui{false};
    std::atomic<bool> sent{false};

protected:
    void run() override
    {
        const std::thread::id worker = std::this_thread::get_id();
        sent = SendQueue::instance().send(m_target, [this, worker] { ranOnGui = std::this_thread::get_id() != worker; });
    }

private:
    QObject* m_target;
};

}  // namespace

TEST(WorkerWait, AGuiThreadWaitingForAWorkerServesItsSends)
{
    QObject target;
    SendingWorker worker(&target);
    ASSERT_TRUE(worker.start());
    // Without serving the queue inside the wait, this would deadlock.
    EXPECT_TRUE(waitForWorker(&worker, 5000));
    EXPECT_TRUE(worker.sent.load());
    EXPECT_TRUE(worker.ranOnGui.load());
}
