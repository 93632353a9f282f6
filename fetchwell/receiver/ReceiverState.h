#pragma once
// The two process-wide objects through which the receiver thread and the retrieve
// path meet. Both exist before main() runs and until the process ends.
//
// ReceiverRunning is 1 while a receiver listens or receives: only a receiver sets it
// to 1 (at its start); the receiver and the main dialog set it to 0. No new receiver
// is started while it is 1.
//
// ReceiverEvent (auto-reset, not signalled at start) is signalled once per receiver
// thread: when it cannot listen, or when its association has ended and the study-state
// entry, if any, is written.

#include "platform/AutoResetEvent.h"

#include <atomic>

namespace fetchwell {

extern std::atomic<int> ReceiverRunning;
extern platform::AutoResetEvent ReceiverEvent;

}  // namespace fetchwell
