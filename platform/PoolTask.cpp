/*
 * Wraps the work in a runnable that either the pool or the owner can run. tryTake decides which of
 * them does, and the permit that run() releases tells the owner that the work is over.
 */
#include "platform/PoolTask.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

namespace platform {

class PoolTask::Runnable final : public QRunnable {
public:
    explicit Runnable(std::function<void()> work)
        : m_work(std::move(work))
    {
        // The unique_ptr in PoolTask owns the runnable, so the pool must not delete it after
        // run().
        setAutoDelete(false);
    }

    void run() override
    {
        m_work();
        m_done.release();
    }

    void WaitUntilRun() { m_done.acquire(); }

private:
    std::function<void()> m_work;
    QSemaphore m_done;  // one permit once run() has returned
};

PoolTask::PoolTask(std::function<void()> work)
    : m_runnable(std::make_unique<Runnable>(std::move(work)))
{
}

PoolTask::~PoolTask()
{
    if (!m_finished && m_queued && !QThreadPool::globalInstance()->tryTake(m_runnable.get()))
        m_runnable->WaitUntilRun();
}

void PoolTask::Queue()
{
    if (m_queued || m_finished)
        return;
    m_queued = true;
    QThreadPool::globalInstance()->start(m_runnable.get());
}

void PoolTask::Finish()
{
    if (m_finished)
        return;
    if (!m_queued || QThreadPool::globalInstance()->tryTake(m_runnable.get()))
        m_runnable->run();
    // After a run on this thread the permit is already there, so this passes at once.
    m_runnable->WaitUntilRun();
    m_finished = true;
}

}  // namespace platform
