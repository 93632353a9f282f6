/*
 * Keeps at most one zoom thread per kind and passes on the completions that count. Start gives
 * each job a ticket from m_book; the worker's completion then reaches Take through the receiver's
 * event queue, or directly through Finish, and the ticket decides whether the handler is called.
 * Cancelling retires the ticket, so a completion still queued changes nothing.
 */
#include "lumivol/zoom/ZoomWorkers.h"

#include <QMetaObject>

namespace lumivol {

CZoomWorkers::CZoomWorkers(Handler onCompletion) : m_onCompletion(std::move(onCompletion)) {}

CZoomWorkers::~CZoomWorkers()
{
    CancelAll();
}

bool CZoomWorkers::Start(ZoomKind kind, const CFilterZoomJob& job, bool notify)
{
    Cancel(kind);
    auto worker = std::make_unique<CWorkerThreadFilterZoom>();
    worker->Job = job;
    worker->Kind = kind;
    worker->Ticket = m_book.Begin(kind);
    worker->Notify = notify;
    QObject* receiver = &m_receiver;
    worker->OnDone = [this, receiver](const ZoomCompletion& completion) {
        QMetaObject::invokeMethod(receiver, [this, completion] { Take(completion); }, Qt::QueuedConnection);
    };
    if (!worker->start()) {
        m_book.Retire(kind);
        return false;
    }
    // Filled only once the thread runs: a failed start leaves the slot empty.
    Slot(kind) = std::move(worker);
    return true;
}

void CZoomWorkers::Cancel(ZoomKind kind)
{
    std::unique_ptr<CWorkerThreadFilterZoom>& worker = Slot(kind);
    if (worker) {
        worker->raisePriority();
        worker->join(-1);
        worker.reset();
    }
    m_book.Retire(kind);
}

void CZoomWorkers::CancelAll()
{
    for (int kind = 0; kind < kZoomKindCount; ++kind)
        Cancel(static_cast<ZoomKind>(kind));
}

bool CZoomWorkers::Finish(ZoomKind kind)
{
    std::unique_ptr<CWorkerThreadFilterZoom>& worker = Slot(kind);
    if (!worker)
        return m_book.Ready(kind);
    worker->join(-1);
    // The queued copy of this completion arrives later and is refused as already counted.
    Take(worker->Completion());
    return m_book.Ready(kind);
}

void CZoomWorkers::Take(const ZoomCompletion& completion)
{
    if (m_book.Complete(completion) && m_onCompletion)
        m_onCompletion(completion);
}

}  // namespace lumivol
