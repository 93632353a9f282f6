/*
 * Covers the life of a WorkerThread: start, timed join, cancelling, destruction and disposal. The
 * two helper workers let a test decide when its thread ends, one through the raised priority and
 * the other through an event. Waits that should succeed allow 10 seconds, while those meant to
 * time out are short.
 */
#include "platform/WorkerThread.h"

#include "platform/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using platform::AutoResetEvent;
using platform::WorkerThread;

namespace {

// Works until cancelled by the raised priority, like a zoom worker.
class CancellableWorker : public WorkerThread {
public:
    std::atomic<int> passes{0};

protected:
    void run() override
    {
        // The flag is polled about once a millisecond, so the thread ends shortly after
        // raisePriority() and a pending join() can return.
        while (!priorityRaised()) {
            ++passes;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// Waits for a go, then fills its own buffer; tells when its destructor has run.
class BufferWorker : public WorkerThread {
public:
    BufferWorker(AutoResetEvent& go, AutoResetEvent& destroyed) : m_go(go), m_destroyed(destroyed) {}
    ~BufferWorker() override { m_destroyed.set(); }

protected:
    void run() override
    {
        m_go.wait(10000);
        // The buffer belongs to the derived class, so deleting the worker before run() returns
        // would destroy it under the thread.
        m_buffer.assign(4096, 7);
    }

private:
    AutoResetEvent& m_go;
    AutoResetEvent& m_destroyed;
    std::vector<char> m_buffer;
};

TEST(WorkerThread, JoinWithinAndPastItsTimeOut)
{
    CancellableWorker worker;
    EXPECT_FALSE(worker.started());
    ASSERT_TRUE(worker.start());
    EXPECT_FALSE(worker.start()) << "a worker runs once";
    EXPECT_TRUE(worker.started());

    // Nobody has raised the priority yet, so the 30 ms must run out with the thread still going.
    EXPECT_FALSE(worker.join(30));
    EXPECT_TRUE(worker.isRunning());

    worker.raisePriority();
    EXPECT_TRUE(worker.priorityRaised());
    EXPECT_TRUE(worker.join(10000));
    EXPECT_FALSE(worker.isRunning());
    EXPECT_GT(worker.passes, 0);
    EXPECT_TRUE(worker.join(0)) << "joining again";
}

TEST(WorkerThread, WorkerNeverStartedJoinsAtOnce)
{
    CancellableWorker worker;
    EXPECT_TRUE(worker.join(0));
    EXPECT_FALSE(worker.isRunning());
}

TEST(WorkerThread, DestructorWaitsForTheRunningThread)
{
    // Static because the member functions of a local class cannot use automatic variables of the
    // enclosing function.
    static AutoResetEvent entered;
    static std::atomic<bool> finished{false};
    class SlowWorker : public WorkerThread {
    protected:
        void run() override
        {
            entered.set();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        }
    };
    auto* worker = new SlowWorker;
    ASSERT_TRUE(worker->start());
    // Waiting for run() to be entered makes the delete meet a running thread, not one still
    // starting.
    ASSERT_TRUE(entered.wait(10000));
    delete worker;
    EXPECT_TRUE(finished);
}

TEST(WorkerThread, DisposedRunningWorkerIsDeletedWhenItEnds)
{
    AutoResetEvent go;
    AutoResetEvent destroyed;
    auto* worker = new BufferWorker(go, destroyed);
    ASSERT_TRUE(worker->start());
    // The worker is blocked on go, which shows that dispose() below gets a running thread.
    EXPECT_FALSE(worker->join(10));

    WorkerThread::dispose(worker);
    EXPECT_FALSE(destroyed.isSet()) << "deleted while its thread still runs";
    go.set();
    EXPECT_TRUE(destroyed.wait(10000));
}

TEST(WorkerThread, DisposedEndedOrUnstartedWorkerIsDeletedAtOnce)
{
    AutoResetEvent go;
    AutoResetEvent destroyed;
    auto* ended = new BufferWorker(go, destroyed);
    go.set();
    ASSERT_TRUE(ended->start());
    ASSERT_TRUE(ended->join(10000));
    WorkerThread::dispose(ended);
    // A zero wait succeeds only if dispose() ran the destructor before returning.
    EXPECT_TRUE(destroyed.wait(0));

    WorkerThread::dispose(new BufferWorker(go, destroyed));
    EXPECT_TRUE(destroyed.wait(0));
    WorkerThread::dispose(nullptr);
}

}  // namespace
