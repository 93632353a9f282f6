#pragma once
// A worker thread object: built, filled by its owner, then started.
//
// The owner raises the priority flag to ask the worker to stop; the worker polls
// priorityRaised() between passes. join() waits with a time-out. The object is never
// deleted while its thread runs: the destructor of a running worker waits for it,
// and dispose() hands a worker that did not end in time to a reaper that deletes it
// once its thread has ended.
//
// The base destructor runs after the derived class's part is gone, so its wait only
// keeps the thread from outliving the base: a worker is deleted after join() returned
// true, or handed to dispose(); never deleted while it may still run. Start, join and
// dispose are the owner's calls, made from one thread.
//
// An exception that leaves run() ends the thread as a return would (join and dispose
// work as always) and is reported through the thread-failure reporter.

#include <atomic>
#include <memory>
#include <thread>

namespace platform {

// Takes the text of an exception that ended a worker thread. The default writes it to
// standard error; the shared library's application log installs its own.
using ThreadFailureReporter = void (*)(const char* what);
void setThreadFailureReporter(ThreadFailureReporter reporter);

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
    // The flag itself, for loops that poll it at every element (a plain load).
    const std::atomic<bool>& cancelSignal() const;

    // Deletes the worker now when it has ended (or never started), else its own thread
    // deletes it when run() returns. The owner must not touch it afterwards.
    static void dispose(WorkerThread* worker);

protected:
    virtual void run() = 0;

private:
    void threadMain();
    void runReportingFailures();

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace platform
