#pragma once
// The main window's workers, in one place: the three projection workers (whose slots
// the combining workers of "Calc R&&M" take too), the render worker with its engine,
// and the zooms of the axial copy and the rendered view. Every command that changes
// or reads a buffer a worker writes or reads comes here first: it waits for or cancels
// that worker, then acts. While the dataset closes nothing may start: the render job's
// last picture, delivered during the wait, must not start a zoom on pictures about to
// be freed. GUI thread only.

#include "lumivol/view/ViewState.h"
#include "lumivol/zoom/ZoomWorkers.h"

#include <array>
#include <memory>

namespace lumivol {

class CRenderWorker;
class CWorkerThreads;

class CMainWindowWorkers {
public:
    explicit CMainWindowWorkers(CZoomWorkers::Handler onZoomDone);
    // Ends every worker (EndAll).
    ~CMainWindowWorkers();
    CMainWindowWorkers(const CMainWindowWorkers&) = delete;
    CMainWindowWorkers& operator=(const CMainWindowWorkers&) = delete;

    // Ends every worker before the pictures or the slice store go: the render job
    // first (its sends are served meanwhile and start nothing), then the projections,
    // then the zooms. No worker starts until it returns.
    void EndAll();
    bool Closing() const { return m_closing; }

    // Projection view p (kCC, kAP, kLL). A start ends the view's worker first and is
    // refused (false) while closing or when the thread cannot start.
    bool StartProjection(int p, std::unique_ptr<CWorkerThreads> worker);
    bool HasProjection(int p) const;
    bool HasProjections() const;
    // Waits up to `timeoutMs` for the view's worker; true when none remains.
    bool PollProjection(int p, int timeoutMs);
    // Waits for the view's worker to end: its pictures are then whole.
    void EndProjection(int p);
    void EndProjections();
    // Whether a projection worker ended since the last call without the memory for its
    // work (its picture stayed empty); the call clears it.
    bool TakeProjectionOutOfMemory();

    // The render worker stays, with its engine, after its job for re-renders.
    bool StartRender(std::unique_ptr<CRenderWorker> worker);
    CRenderWorker* Render() const { return m_render.get(); }
    bool RenderJobRunning() const;
    // Waits up to `timeoutMs` for the running job; true when none runs.
    bool PollRenderJob(int timeoutMs);
    // Waits for the running job (serving its sends); the worker stays.
    void EndRenderJob();
    // Waits for the running job and deletes the worker with its engine.
    void DeleteRender();

    // The zooms: a start is refused while closing.
    bool StartZoom(ZoomKind kind, const CFilterZoomJob& job);
    void CancelZoom(ZoomKind kind) { m_zooms.Cancel(kind); }
    // Waits for the kind's zoom; true when its picture is whole.
    bool FinishZoom(ZoomKind kind) { return m_zooms.Finish(kind); }
    const CZoomWorkers& Zooms() const { return m_zooms; }

private:
    void ReapProjection(std::unique_ptr<CWorkerThreads>& worker);

    bool m_closing = false;
    bool m_projectionOutOfMemory = false;
    std::array<std::unique_ptr<CWorkerThreads>, kProjectionCount> m_projections;
    std::unique_ptr<CRenderWorker> m_render;
    CZoomWorkers m_zooms;
};

}  // namespace lumivol
