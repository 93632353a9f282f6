#pragma once
// A worker thread object: built, filled by its owner, then started.
//
// The owner raises the priority flag to ask the worker to stop; the worker polls
// priorityRaised() between passes. join() waits with a time-out. The object is never
// deleted while its thread runs: the destructor of a running worker waits for it,
// and dispose() hands a worker that did not end in time to a reaper that deletes it
// once its thread has ended.

#include <atomic>
#include <memory>
#include <thread>

namespace platform {

class WorkerThread {
public:
    WorkerThread();
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts run() on a new thread; false when it was started before or cannot start.
    bool start();
    bool started() const;
    // true while run() has not returned.
    bool isRunning() const;
    // true when the thread has ended (joined) within timeoutMs (-1: for ever); also
    // true for a worker that was never started.
    bool join(int timeoutMs);

    // The cancel signal: the owner raises it, the worker polls it.
    void raisePriority();
    bool priorityRaised() const;

    // Deletes the worker now when it has ended, else when its thread ends.
    static void dispose(WorkerThread* worker);

protected:
    virtual void run() = 0;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace platform
