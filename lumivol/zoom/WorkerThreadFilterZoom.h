#pragma once
// The zoom worker: one CFilterZoomJob on a thread of its own. Its owner fills Job and
// the completion fields, starts it, raises its cancel signal to stop it early, and
// joins it before it touches Job's pictures again. Nothing the worker does waits for
// the owner's thread.

#include "lumivol/zoom/FilterZoomJob.h"
#include "lumivol/zoom/ZoomCompletion.h"
#include "platform/WorkerThread.h"

#include <functional>

namespace lumivol {

class CWorkerThreadFilterZoom : public platform::WorkerThread {
public:
    CWorkerThreadFilterZoom() = default;
    // The thread reads Job: it must have ended before the worker goes.
    ~CWorkerThreadFilterZoom() override { join(-1); }

    CFilterZoomJob Job;
    ZoomKind Kind = ZoomKind::Painting;
    uint64_t Ticket = 0;
    bool Notify = false;  // the completion also carries the command
    // Called on the worker's thread as its last step, whatever the result; it must
    // not wait for the owner's thread (hand the completion on by a queued call).
    std::function<void(const ZoomCompletion&)> OnDone;

    // The completion of the ended worker (Failed before it has ended).
    ZoomCompletion Completion() const;

protected:
    void run() override;

private:
    std::atomic<ZoomResult> m_result{ZoomResult::Failed};
};

}  // namespace lumivol
