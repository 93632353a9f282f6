#include "platform/WorkerThread.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

void writeToStandardError(const char* what)
{
    std::fprintf(stderr, "A worker thread ended by an exception: %s\n", what);
}

std::atomic<ThreadFailureReporter> failureReporter{&writeToStandardError};

}  // namespace

void setThreadFailureReporter(ThreadFailureReporter reporter)
{
    failureReporter.store(reporter ? reporter : &writeToStandardError);
}

struct WorkerThread::Private {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable endedCondition;
    std::atomic<bool> started{false};
    bool ended = false;     // run() has returned; guarded by mutex
    bool disposed = false;  // the thread deletes the object when run() returns; guarded by mutex
    std::atomic<bool> priorityRaised{false};
};

WorkerThread::WorkerThread()
    : d(std::make_unique<Private>())
{
}

WorkerThread::~WorkerThread()
{
    // A disposed worker deletes itself from its own thread after detaching it; any
    // other thread object still running is waited for, so its thread never outlives it.
    if (d->thread.joinable())
        join(-1);
}

bool WorkerThread::start()
{
    if (d->started.exchange(true))
        return false;
    try {
        d->thread = std::thread([this] { threadMain(); });
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> guard(d->mutex);
        d->ended = true;
        return false;
    }
    return true;
}

void WorkerThread::runReportingFailures()
{
    try {
        run();
    } catch (const std::exception& error) {
        failureReporter.load()(error.what());
    } catch (...) {
        failureReporter.load()("an exception of unknown type");
    }
}

void WorkerThread::threadMain()
{
    runReportingFailures();
    bool deleteNow = false;
    {
        std::lock_guard<std::mutex> guard(d->mutex);
        d->ended = true;
        deleteNow = d->disposed;
    }
    d->endedCondition.notify_all();
    if (deleteNow) {
        d->thread.detach();
        delete this;
    }
}

bool WorkerThread::started() const
{
    return d->started;
}

bool WorkerThread::isRunning() const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    return d->started && !d->ended;
}

bool WorkerThread::join(int timeoutMs)
{
    if (!d->started)
        return true;
    {
        std::unique_lock<std::mutex> lock(d->mutex);
        const auto ended = [this] { return d->ended; };
        if (timeoutMs < 0)
            d->endedCondition.wait(lock, ended);
        else if (!d->endedCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended))
            return false;
    }
    // run() has returned; what is left of the thread ends at once.
    if (d->thread.joinable())
        d->thread.join();
    return true;
}

void WorkerThread::raisePriority()
{
    d->priorityRaised = true;
}

bool WorkerThread::priorityRaised() const
{
    return d->priorityRaised;
}

const std::atomic<bool>& WorkerThread::cancelSignal() const
{
    return d->priorityRaised;
}

void WorkerThread::dispose(WorkerThread* worker)
{
    if (!worker)
        return;
    {
        std::lock_guard<std::mutex> guard(worker->d->mutex);
        if (worker->d->started && !worker->d->ended) {
            // Its thread deletes it when run() returns.
            worker->d->disposed = true;
            return;
        }
    }
    delete worker;
}

}  // namespace platform
