#pragma once
// How a query or retrieve worker tells the dialog what happens: the status line, the
// buttons, and its end. The dialog's implementation queues every call to the GUI
// thread; a worker touches no widget. Workers call these from their own thread.

#include "fetchwell/query/QueryData.h"

#include <QString>

namespace fetchwell {

enum class WorkerButton { Query, Close, Options, Retrieve };

// How a query ended, handed over in one piece.
struct QueryOutcome {
    QueryResults results;
    bool fillList = false;       // a successful query while not closing
    quint64 listGeneration = 0;  // the request's
    // The text that goes with the filled list ("Study list was queried successfully."
    // or "No data found against the request"): shown only when the list is filled, so
    // that a dropped result never shows as a success.
    QString listStatus;
};

class WorkerReports {
public:
    virtual ~WorkerReports() = default;
    virtual void SetStatus(const QString& text) = 0;
    virtual void EnableButton(WorkerButton button, bool enable) = 0;
    // The query worker's last call.
    virtual void QueryDone(QueryOutcome outcome) = 0;
    // The retrieve worker's last call: `postClose` after a successful retrieval with
    // AutoClose while not closing.
    virtual void RetrieveDone(bool postClose) = 0;
};

}  // namespace fetchwell
