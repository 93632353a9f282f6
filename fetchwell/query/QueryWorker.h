#pragma once
// The query worker: connects to the chosen station, asks for the studies that match
// the criteria and then for the series of each, reports each step in the status line
// (string-table texts) and the program log, and hands the results over in one piece
// at its end, with the success text that the dialog shows only with the filled list.
// While the dialog is closing it shows only the connect failures and fills no list.

#include "fetchwell/query/QueryRequest.h"

#include <atomic>

namespace fetchwell {

class CQueryClient;
class CSysLog;
class WorkerReports;

struct QueryWorkerContext {
    CQueryClient& client;
    CSysLog* log;  // null: no program log
    WorkerReports& reports;
    const std::atomic<bool>& closing;
};

// Runs one query on the calling thread; ends with WorkerReports::QueryDone. The client's
// signals stay as the starter left them (CQueryClient::ResetSignals before the start),
// so a Close that comes before the worker runs still ends its query.
void RunQuery(const QueryRequest& request, const QueryWorkerContext& context);

}  // namespace fetchwell
