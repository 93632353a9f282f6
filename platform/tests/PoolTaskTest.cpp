// Work handed to the shared pool that its owner can take back: it runs exactly once,
// on the owner's thread when no pool thread has begun it, and never outlives its task.

#include "platform/PoolTask.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using platform::PoolTask;

namespace {

// Occupies every thread of the shared pool until released, so that queued work waits.
class BusyPool {
public:
    BusyPool()
    {
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        for (int i = 0; i < threads; ++i) {
            m_blockers.push_back(std::make_unique<PoolTask>([this] {
                m_started.release();
                m_release.acquire();
            }));
            m_blockers.back()->Queue();
        }
        m_started.acquire(threads);
    }
    ~BusyPool()
    {
        m_release.release(int(m_blockers.size()));
        m_blockers.clear();
    }

private:
    QSemaphore m_started;
    QSemaphore m_release;
    std::vector<std::unique_ptr<PoolTask>> m_blockers;
};

}  // namespace

TEST(PoolTask, RunsExactlyOnceWhetherQueuedOrNot)
{
    for (const bool queued : {false, true}) {
        std::atomic<int> runs{0};
        {
            PoolTask task([&runs] { ++runs; });
            if (queued) {
                task.Queue();
                task.Queue();
            }
            task.Finish();
            EXPECT_EQ(runs.load(), 1) << queued;
            task.Finish();
        }
        EXPECT_EQ(runs.load(), 1) << queued;
    }
}

TEST(PoolTask, WorkNoPoolThreadHasBegunRunsOnTheOwnersThread)
{
    BusyPool busy;
    std::thread::id ranOn;
    PoolTask task([&ranOn] { ranOn = std::this_thread::get_id(); });
    task.Queue();
    task.Finish();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(PoolTask, DroppedTaskTakesBackQueuedWorkAndWaitsForRunningWork)
{
    std::atomic<bool> queuedRan{false};
    {
        BusyPool busy;
        PoolTask task([&queuedRan] { queuedRan = true; });
        task.Queue();
    }
    EXPECT_FALSE(queuedRan.load());

    QSemaphore started;
    std::atomic<bool> finished{false};
    {
        PoolTask task([&] {
            started.release();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            finished = true;
        });
        task.Queue();
        started.acquire();
    }
    EXPECT_TRUE(finished.load());
}
