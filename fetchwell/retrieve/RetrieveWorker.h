#pragma once
// The retrieve worker: connects to the chosen station, moves the selected series to
// the program's own receiver, reports the outcome in the status line and the program
// log, waits for the receiver to end its association and reports objects it could not
// store (string 20100). After a success it leaves the empty marker "ZuduzEzu7.bin" in
// the series folder that the receiver filed into during this retrieval (none when
// nothing was filed).
//
// The receiver serves this retrieval only: it files objects of the requested series
// alone. A Success of the station is judged by what the receiver made of the series
// (SeriesDelivery): the worker waits while the store association delivers, however
// long after the Success, until the receiver ends it (a release, or its receive
// time-out with no bytes coming); the Close command's cancel or abort ends the wait
// within a tenth of a second. Unless the association ended with a release and every
// object announced and received was filed, the retrieval did not get all files (20063,
// as a final 0xB000; the log's reason says what fell short) and leaves no marker. After any
// other outcome the worker waits at most 5000 ms for the receiver, and a receiver still
// running then is stopped, so that it files nothing more and frees its port.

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
