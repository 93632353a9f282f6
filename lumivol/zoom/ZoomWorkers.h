#pragma once
// The zoom workers of one window, one current worker per kind, with their account
// (CZoomBook). Lives on the GUI thread.
//
// A worker's completion crosses to the GUI thread by a queued call, never dropped and
// never waited for; the handler sees only the completions that count (ZoomBook.h).
// Before the window rewrites, reallocates or frees a picture that a zoom of some kind
// reads or writes, it cancels that kind: the worker is stopped and joined first. A
// cancelled zoom ends within one pixel of the own rescale or one library call, so the
// joins wait until the thread has ended rather than leave it on a freed picture.

#include "lumivol/zoom/WorkerThreadFilterZoom.h"
#include "lumivol/zoom/ZoomBook.h"

#include <QObject>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

namespace lumivol {

class CZoomWorkers {
public:
    using Handler = std::function<void(const ZoomCompletion&)>;

    explicit CZoomWorkers(Handler onCompletion = {});
    // Cancels and joins every worker.
    ~CZoomWorkers();
    CZoomWorkers(const CZoomWorkers&) = delete;
    CZoomWorkers& operator=(const CZoomWorkers&) = delete;

    // Cancels the kind's worker, then starts `job` as its current one. False (nothing
    // pending) when the thread cannot start.
    bool Start(ZoomKind kind, const CFilterZoomJob& job, bool notify = false);
    // Stops and joins the kind's worker: nothing pending, its picture not ready.
    void Cancel(ZoomKind kind);
    void CancelAll();
    // Waits for the kind's worker to end and takes its completion now, for an owner
    // that zooms synchronously; true when the picture is ready.
    bool Finish(ZoomKind kind);

    int Pending(ZoomKind kind) const { return m_book.Pending(kind); }
    bool Ready(ZoomKind kind) const { return m_book.Ready(kind); }
    void Invalidate(ZoomKind kind) { m_book.Invalidate(kind); }
    bool HasWorker(ZoomKind kind) const { return Slot(kind) != nullptr; }

private:
    void Take(const ZoomCompletion& completion);
    std::unique_ptr<CWorkerThreadFilterZoom>& Slot(ZoomKind kind) { return m_workers[static_cast<size_t>(kind)]; }
    const std::unique_ptr<CWorkerThreadFilterZoom>& Slot(ZoomKind kind) const
    {
        return m_workers[static_cast<size_t>(kind)];
    }

    Handler m_onCompletion;
    CZoomBook m_book;
    // Queued completions are calls to this object: they go with it.
    QObject m_receiver;
    std::array<std::unique_ptr<CWorkerThreadFilterZoom>, kZoomKindCount> m_workers;
};

}  // namespace lumivol
