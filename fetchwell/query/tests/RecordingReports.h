/*
 * Keeps what a worker reports in plain members behind one mutex, so that a test can look at them
 * from another thread. Statuses and button changes pile up in order, while QueryDone and
 * RetrieveDone overwrite their fields and share the counter doneCalls. The two query methods take
 * the lock themselves. The fields are public and a direct read takes no lock, so read them once
 * the worker has ended, or while holding mutex.
 */
#pragma once
// Worker reports recorded for tests: every status text and button change in order,
// and the worker's end.

#include "fetchwell/query/WorkerReports.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <utility>
#include <vector>

namespace fetchwell {

class RecordingReports : public WorkerReports {
public:
    void SetStatus(const QString& text) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        statuses << text;
    }
    void EnableButton(WorkerButton button, bool enable) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        buttons.emplace_back(button, enable);
    }
    void QueryDone(QueryOutcome outcome) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // outcome is this call's own object, so its results can be moved out instead of copied.
        results = std::move(outcome.results);
        fillList = outcome.fillList;
        listGeneration = outcome.listGeneration;
        listStatus = outcome.listStatus;
        ++doneCalls;
    }
    void RetrieveDone(bool close) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        postClose = close;
        ++doneCalls;
    }
    QString lastStatus() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return statuses.isEmpty() ? QString() : statuses.last();
    }
    // The last state each button was set to; -1 when never set.
    int lastButtonState(WorkerButton button) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        int state = -1;
        // Runs through the whole history without an early exit, so the latest entry wins: enable
        // then disable gives 1, then 0, and 0 is returned.
        for (const auto& [which, enable] : buttons) {
            if (which == button)
                state = enable ? 1 : 0;
        }
        return state;
    }

    mutable std::mutex mutex;
    QStringList statuses;
    std::vector<std::pair<WorkerButton, bool>> buttons;
    QueryResults results;
    bool fillList = false;
    quint64 listGeneration = 0;
    QString listStatus;
    bool postClose = false;
    int doneCalls = 0;
};

}  // namespace fetchwell
