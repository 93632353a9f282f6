/*
 * Turns each worker report into a stored call and leaves it to the subclass when and on which
 * thread that call runs: queued to the context's thread, or at once unless held.
 */
#include "fetchwell/dialogs/WorkerBridge.h"

#include <QMetaObject>
#include <QObject>

#include <memory>

namespace fetchwell {

FunctionWorker::~FunctionWorker()
{
    // Joined here because m_work is destroyed before the base class's destructor runs.
    join(-1);
}

void ForwardedReports::SetStatus(const QString& text)
{
    Forward([text](WorkerReports& target) { target.SetStatus(text); });
}

void ForwardedReports::EnableButton(WorkerButton button, bool enable)
{
    Forward([button, enable](WorkerReports& target) { target.EnableButton(button, enable); });
}

void ForwardedReports::QueryDone(QueryOutcome outcome)
{
    // std::function needs a copyable callable, so the outcome moves into shared storage; the call
    // can deliver it once.
    auto shared = std::make_shared<QueryOutcome>(std::move(outcome));
    Forward([shared](WorkerReports& target) { target.QueryDone(std::move(*shared)); });
}

void ForwardedReports::RetrieveDone(bool postClose)
{
    Forward([postClose](WorkerReports& target) { target.RetrieveDone(postClose); });
}

void QueuedReports::Forward(Call call)
{
    WorkerReports* target = &m_target;
    QMetaObject::invokeMethod(
        m_context, [target, call = std::move(call)] { call(*target); }, Qt::QueuedConnection);
}

void HeldReports::Forward(Call call)
{
    if (m_holding)
        m_kept.push_back(std::move(call));
    else
        call(m_target);
}

void HeldReports::Release()
{
    m_holding = false;
    // Swapped out first, so a replayed call may hold again without changing the list being walked.
    std::vector<Call> kept;
    kept.swap(m_kept);
    for (const Call& call : kept)
        call(m_target);
}

}  // namespace fetchwell
