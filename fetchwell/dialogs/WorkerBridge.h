#pragma once
// How the main dialog runs its workers: a worker thread that runs one function, and
// the reports that reach the dialog only by queued calls on its own thread.

#include "fetchwell/query/WorkerReports.h"
#include "platform/WorkerThread.h"

#include <functional>

class QObject;

namespace fetchwell {

class FunctionWorker : public platform::WorkerThread {
public:
    explicit FunctionWorker(std::function<void()> work) : m_work(std::move(work)) {}
    ~FunctionWorker() override;

protected:
    void run() override { m_work(); }

private:
    std::function<void()> m_work;
};

// Each call becomes a queued call of `target` on the thread of `context`; calls still
// queued when the context goes are dropped. The context outlives every worker that
// reports through this (the dialog joins its workers before it goes).
class QueuedReports : public WorkerReports {
public:
    QueuedReports(QObject* context, WorkerReports& target) : m_context(context), m_target(target) {}

    void SetStatus(const QString& text) override;
    void EnableButton(WorkerButton button, bool enable) override;
    void QueryDone(QueryResults results, bool fillList, quint64 listGeneration) override;
    void RetrieveDone(bool postClose) override;

private:
    void Post(std::function<void(WorkerReports&)> call);

    QObject* m_context;
    WorkerReports& m_target;
};

}  // namespace fetchwell
