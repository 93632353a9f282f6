#pragma once
// How a query or retrieve worker tells the dialog what happens: the status line, the
// buttons, and its end. The dialog's implementation queues every call to the GUI
// thread; a worker touches no widget. Workers call these from their own thread.

#include "fetchwell/query/QueryData.h"

#include <QString>

namespace fetchwell {

enum class WorkerButton { Query, Close, Options, Retrieve };

class WorkerReports {
public:
    virtual ~WorkerReports() = default;
    virtual void SetStatus(const QString& text) = 0;
    virtual void EnableButton(WorkerButton button, bool enable) = 0;
    // The query worker's last call: the results in one piece, and whether the list is
    // to be filled with them (a successful query while not closing).
    virtual void QueryDone(QueryResults results, bool fillList, quint64 listGeneration) = 0;
    // The retrieve worker's last call: `postClose` after a successful retrieval with
    // AutoClose while not closing.
    virtual void RetrieveDone(bool postClose) = 0;
};

}  // namespace fetchwell
