/*
 * Runs the job on the worker's thread and stores its result before calling OnDone, since
 * Completion reads that stored result.
 */
#include "lumivol/zoom/WorkerThreadFilterZoom.h"

namespace lumivol {

void CWorkerThreadFilterZoom::run()
{
    m_result = Job.Run(cancelSignal());
    if (OnDone)
        OnDone(Completion());
}

ZoomCompletion CWorkerThreadFilterZoom::Completion() const
{
    return MakeZoomCompletion(Kind, Ticket, Job.Smooth, Notify, m_result);
}

}  // namespace lumivol
