#pragma once
// The render worker: one full rendering (CRenderJob) on a thread of its own. The owner
// fills Job, starts the worker, learns of its end by polling, and keeps the worker,
// with the engine it made, for later re-renders on the GUI thread.

#include "lumivol/render/RenderJob.h"
#include "platform/WorkerThread.h"

namespace lumivol {

class CRenderWorker : public platform::WorkerThread {
public:
    CRenderWorker() = default;
    // The thread reads Job: it must have ended before the worker goes.
    ~CRenderWorker() override { join(-1); }

    CRenderJob Job;

protected:
    void run() override { Job.Run(); }
};

}  // namespace lumivol
