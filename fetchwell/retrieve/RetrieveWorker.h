#pragma once
// The retrieve worker: connects to the chosen station, moves the selected series to
// the program's own receiver, reports the outcome in the status line and the program
// log, waits for the receiver to end its association (at most 5000 ms on the event of
// the receiver's state) and reports objects it could not store (string 20100). After a
// success it leaves the empty marker "ZuduzEzu7.bin" in the series folder that the
// receiver filed into during this retrieval (none when nothing was filed).
//
// The receiver serves this retrieval only: it files objects of the requested series
// alone, and a receiver still running when the retrieval has ended (an idle delivery,
// or none at all) is stopped. A Success is judged once the receiver's association has
// ended (within the same wait): when the receiver filed nothing, or refused or could
// not file any object it received, the retrieval did not get all files (20063, as a
// final 0xB000) and leaves no marker, whatever the archive answered.

#include "fetchwell/query/QueryRequest.h"

#include <atomic>

namespace fetchwell {

class CRetrieveClient;
class CSysLog;
class WorkerReports;
struct ReceiverState;

struct RetrieveWorkerContext {
    CRetrieveClient& client;
    CSysLog* log;  // null: no program log
    WorkerReports& reports;
    const std::atomic<bool>& closing;
    ReceiverState& receiverState;  // of the receiver in the request; its event ends the wait for it
};

constexpr int kReceiverEndWaitMs = 5000;
constexpr const char* kRetrievalMarker = "ZuduzEzu7.bin";

// Runs one retrieval on the calling thread; ends with WorkerReports::RetrieveDone. The
// client's signals stay as the starter left them (CRetrieveClient::ResetSignals before
// the start), so a Close that comes before the worker runs still ends its retrieval.
void RunRetrieval(const RetrieveRequest& request, const RetrieveWorkerContext& context);

}  // namespace fetchwell
