#pragma once
// The send queue of the GUI thread: how a worker thread has the GUI thread run a call
// (touch a window, show a picture, report progress) and waits until it has run.
//
// Each entry is {target, call, done, abandoned}. The GUI thread runs the entries from
// its event loop and also inside the layer's own waits (waitForWorker), so a GUI
// thread that waits for a worker never deadlocks with a worker that sends to it.
// A sender that gives up after its time-out abandons its entry, which is then skipped;
// an entry that already runs is always waited for, since it may use the sender's data.

#include <QObject>

#include <functional>
#include <memory>

namespace platform {

class SendQueue {
public:
    // The queue of the application's GUI thread.
    static SendQueue& instance();

    // Runs `call` on the GUI thread for `target` and waits for it: true once it has run;
    // false when the target is gone or the call did not start within `timeoutMs`
    // (-1: wait for ever). Called on the GUI thread, it runs the call at once.
    bool send(QObject* target, std::function<void()> call, int timeoutMs = -1);

    // Runs every waiting entry now (GUI thread only); returns how many ran.
    int service();

    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;
    ~SendQueue();

private:
    SendQueue();
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace platform
