/*
 * Owns the threads that project, render and zoom, so that starts and ends go through one place.
 * Starting a projection or a render first waits for the worker in that slot, so two never share
 * it. The m_closing flag refuses starts while EndAll waits, because window code can run during
 * those waits and ask for new work.
 */
#include "lumivol/dialogs/MainWindowWorkers.h"

#include <utility>

#include "lumivol/projection/WorkerThreads.h"
#include "lumivol/renderworker/RenderWorker.h"
#include "platform/widgets/WorkerWait.h"

namespace lumivol {

CMainWindowWorkers::CMainWindowWorkers(CZoomWorkers::Handler onZoomDone) : m_zooms(std::move(onZoomDone)) {}

CMainWindowWorkers::~CMainWindowWorkers()
{
    EndAll();
}

void CMainWindowWorkers::EndAll()
{
    // Restoring the old value instead of false keeps starts refused if EndAll is entered again
    // while an outer call is still waiting.
    const bool wasClosing = m_closing;
    m_closing = true;
    DeleteRender();
    EndProjections();
    m_zooms.CancelAll();
    m_closing = wasClosing;
}

bool CMainWindowWorkers::StartProjection(int p, std::unique_ptr<CWorkerThreads> worker)
{
    // The old worker is gone even when the start is then refused. m_closing is read after this
    // wait, not before.
    EndProjection(p);
    if (m_closing || !worker->start())
        return false;
    m_projections[size_t(p)] = std::move(worker);
    return true;
}

bool CMainWindowWorkers::HasProjection(int p) const
{
    return bool(m_projections[size_t(p)]);
}

bool CMainWindowWorkers::HasProjections() const
{
    return HasProjection(kCC) || HasProjection(kAP) || HasProjection(kLL);
}

bool CMainWindowWorkers::PollProjection(int p, int timeoutMs)
{
    std::unique_ptr<CWorkerThreads>& worker = m_projections[size_t(p)];
    if (worker && worker->join(timeoutMs))
        ReapProjection(worker);
    return !worker;
}

void CMainWindowWorkers::ReapProjection(std::unique_ptr<CWorkerThreads>& worker)
{
    // Read before the reset deletes the worker. The "or" keeps an earlier failure until
    // TakeProjectionOutOfMemory collects it.
    m_projectionOutOfMemory = m_projectionOutOfMemory || worker->OutOfMemory.load();
    worker.reset();
}

bool CMainWindowWorkers::TakeProjectionOutOfMemory()
{
    return std::exchange(m_projectionOutOfMemory, false);
}

// A projection always ends, so the wait has no time-out.
void CMainWindowWorkers::EndProjection(int p)
{
    std::unique_ptr<CWorkerThreads>& worker = m_projections[size_t(p)];
    if (!worker)
        return;
    platform::waitForWorker(worker.get(), -1);
    ReapProjection(worker);
}

void CMainWindowWorkers::EndProjections()
{
    for (int p = 0; p < kProjectionCount; ++p)
        EndProjection(p);
}

bool CMainWindowWorkers::StartRender(std::unique_ptr<CRenderWorker> worker)
{
    DeleteRender();
    if (m_closing || !worker->start())
        return false;
    m_render = std::move(worker);
    return true;
}

bool CMainWindowWorkers::RenderJobRunning() const
{
    return m_render && m_render->isRunning();
}

bool CMainWindowWorkers::PollRenderJob(int timeoutMs)
{
    return !m_render || m_render->join(timeoutMs);
}

// The job reads the slice store and sends to the window: its sends are served while
// it is waited for. A job always ends.
void CMainWindowWorkers::EndRenderJob()
{
    if (m_render)
        platform::waitForWorker(m_render.get(), -1);
}

void CMainWindowWorkers::DeleteRender()
{
    EndRenderJob();
    m_render.reset();
}

bool CMainWindowWorkers::StartZoom(ZoomKind kind, const CFilterZoomJob& job)
{
    if (m_closing) {
        // A refused start still cancels the running zoom of that kind.
        m_zooms.Cancel(kind);
        return false;
    }
    return m_zooms.Start(kind, job);
}

}  // namespace lumivol
