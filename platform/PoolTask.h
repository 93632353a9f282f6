#pragma once
// One piece of work for the shared thread pool that its owner can take back: when the
// owner needs it done and no pool thread has begun it yet, the owner does it itself, so
// a busy pool never makes the owner wait longer than doing the work in place would.
//
// Queue, Finish and the destructor belong to the owner's thread. The destructor takes
// back work still queued, unrun, and waits for work a pool thread has begun.

#include <functional>
#include <memory>

namespace platform {

class PoolTask {
public:
    explicit PoolTask(std::function<void()> work);
    ~PoolTask();
    PoolTask(const PoolTask&) = delete;
    PoolTask& operator=(const PoolTask&) = delete;

    // Hands the work to the shared pool (once; later calls do nothing).
    void Queue();
    // Returns once the work has run: here, unless a pool thread has it.
    void Finish();

private:
    class Runnable;
    std::unique_ptr<Runnable> m_runnable;
    bool m_queued = false;
    bool m_finished = false;  // the work has run, or was taken back unrun
};

}  // namespace platform
