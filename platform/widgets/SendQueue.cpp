/*
 * Passes calls from worker threads to the GUI thread through a locked queue. send() appends an
 * entry, posts a wake-up and sleeps; service() takes entries out in order, runs them and wakes the
 * senders. The mutex guards the queue and the entry states, but is not held while a call runs, so
 * a call may itself use the queue.
 */
#include "platform/widgets/SendQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {

namespace {

// Waiting leads either to Running and then Done, or to Abandoned. Both steps out of Waiting are
// taken under the mutex, so an entry cannot be started and given up at once.
enum class EntryState { Waiting, Running, Done, Abandoned };

struct Entry {
    QPointer<QObject> target;
    std::function<void()> call;
    EntryState state = EntryState::Waiting;
    bool ran = false;
};

bool onGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

struct SendQueue::Private {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Entry>> entries;

    // Takes the entry out before it runs, so a nested service() cannot run it twice; abandoned
    // entries are dropped on the way.
    std::shared_ptr<Entry> next()
    {
        std::lock_guard<std::mutex> lock(mutex);
        while (!entries.empty()) {
            std::shared_ptr<Entry> e = entries.front();
            entries.pop_front();
            if (e->state == EntryState::Waiting) {
                e->state = EntryState::Running;
                return e;
            }
        }
        return nullptr;
    }

    void finish(const std::shared_ptr<Entry>& e)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            e->state = EntryState::Done;
        }
        // All senders share one condition variable, so each must wake and test its own entry.
        changed.notify_all();
    }
};

SendQueue::SendQueue() : d(std::make_unique<Private>()) {}
SendQueue::~SendQueue() = default;

SendQueue& SendQueue::instance()
{
    static SendQueue queue;
    return queue;
}

bool SendQueue::send(QObject* target, std::function<void()> call, int timeoutMs)
{
    if (!target)
        return false;
    if (onGuiThread()) {
        call();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Shared ownership keeps an abandoned entry alive in the queue after its sender has returned.
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->call = std::move(call);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->entries.push_back(entry);
    }
    // Wake the event loop; the entry may also be served by a wait first.
    QMetaObject::invokeMethod(app, [] { SendQueue::instance().service(); }, Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(d->mutex);
    auto finished = [&] { return entry->state == EntryState::Done; };
    if (timeoutMs < 0) {
        d->changed.wait(lock, finished);
    } else if (!d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished)) {
        if (entry->state == EntryState::Waiting) {
            entry->state = EntryState::Abandoned;
            return false;
        }
        // It runs already and may use what the sender handed over: wait for its end.
        d->changed.wait(lock, finished);
    }
    // False here means that the entry was served but its target had gone.
    return entry->ran;
}

int SendQueue::service()
{
    if (!onGuiThread())
        return 0;
    int ran = 0;
    while (std::shared_ptr<Entry> e = d->next()) {
        // A target that is gone skips the call; the sender learns it from the result.
        if (e->target) {
            e->call();
            e->ran = true;
            ++ran;
        }
        d->finish(e);
    }
    return ran;
}

}  // namespace platform
