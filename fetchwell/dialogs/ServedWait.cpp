/*
 * Waits for a condition by asking it in a loop and running Qt events between the tries.
 */
#include "fetchwell/dialogs/ServedWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace fetchwell {

namespace {

constexpr int kSliceMs = 10;

}  // namespace

bool WaitServingEvents(const std::function<bool(int sliceMs)>& done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        // Asked before the clock is checked, so a timeout of 0 still gives one try.
        if (done(kSliceMs))
            return true;
        if (timeoutMs >= 0 && elapsed.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
    }
}

}  // namespace fetchwell
