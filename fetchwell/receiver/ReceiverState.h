#pragma once
// What a receiver shares with whoever runs it (the main dialog) and with the retrieval
// it serves. The owner creates it before its first receiver, hands it to each receiver
// and retrieve worker, and keeps it until the last of them has ended; a test creates
// its own and drops it.

#include "platform/AutoResetEvent.h"

#include <atomic>

namespace fetchwell {

struct ReceiverState {
    // 1 while a receiver listens or receives: only a receiver sets it to 1 (at its
    // start); the receiver and its owner set it to 0. No new receiver is started while
    // it is 1.
    std::atomic<int> running{0};
    // Auto-reset, not signalled at first; signalled once per receiver thread: when it
    // cannot listen, or when its association has ended and the study-state entry, if
    // any, is written.
    platform::AutoResetEvent event;
};

}  // namespace fetchwell
