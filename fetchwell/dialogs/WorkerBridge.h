#pragma once
// How the main dialog runs its workers: a worker thread that runs one function, and
// the reports that reach the dialog only by queued calls on its own thread, held
// while the dialog asks whether to stop the work.

#include "fetchwell/query/WorkerReports.h"
#include "platform/WorkerThread.h"

#include <functional>
#include <vector>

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

// Each report becomes one call on a WorkerReports, which a subclass forwards as it
// will.
class ForwardedReports : public WorkerReports {
public:
    void SetStatus(const QString& text) override;
    void EnableButton(WorkerButton button, bool enable) override;
    void QueryDone(QueryOutcome outcome) override;
    void RetrieveDone(bool postClose) override;

protected:
    using Call = std::function<void(WorkerReports&)>;
    virtual void Forward(Call call) = 0;
};

// Each call becomes a queued call of `target` on the thread of `context`; calls still
// queued when the context goes are dropped. The context outlives every worker that
// reports through this (the dialog joins its workers before it goes).
class QueuedReports : public ForwardedReports {
public:
    QueuedReports(QObject* context, WorkerReports& target) : m_context(context), m_target(target) {}

protected:
    void Forward(Call call) override;

private:
    QObject* m_context;
    WorkerReports& m_target;
};

// Passes each report on to `target`, or, while held, keeps it: the main dialog holds
// the workers' reports while it asks whether to stop them, so that an answer No finds
// every status, button and result as if no question had been asked. One thread.
class HeldReports : public ForwardedReports {
public:
    explicit HeldReports(WorkerReports& target) : m_target(target) {}

    void Hold() { m_holding = true; }
    // Passes on what was kept, in order, and stops holding.
    void Release();
    // Forgets what was kept and holds on: the dialog is ending.
    void Discard() { m_kept.clear(); }

protected:
    void Forward(Call call) override;

private:
    WorkerReports& m_target;
    bool m_holding = false;
    std::vector<Call> m_kept;
};

}  // namespace fetchwell
