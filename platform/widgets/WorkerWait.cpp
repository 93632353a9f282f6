/*
 * Joins the worker in short slices and services the send queue between them.
 */
#include "platform/widgets/WorkerWait.h"

#include "platform/WorkerThread.h"
#include "platform/widgets/SendQueue.h"

#include <QElapsedTimer>

namespace platform {

bool waitForWorker(WorkerThread* worker, int timeoutMs)
{
    if (!worker)
        return true;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (worker->join(10))
            return true;
        SendQueue::instance().service();
        // Checked last, so a timeout of 0 still gets one join and one service.
        if (timeoutMs >= 0 && clock.elapsed() >= timeoutMs)
            return worker->join(0);
    }
}

}  // namespace platform
