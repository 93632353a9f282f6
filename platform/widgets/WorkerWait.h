#pragma once
// The layer's wait for a worker thread: it serves the send queue while it waits.

namespace platform {

class WorkerThread;

// Waits on the GUI thread for a worker's thread to end, up to `timeoutMs` (-1: for
// ever), polling it every 10 ms and serving the send queue in between. True when the
// thread has ended.
bool waitForWorker(WorkerThread* worker, int timeoutMs);

}  // namespace platform
