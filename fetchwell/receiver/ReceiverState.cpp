/*
 * Defines the running flag, 0 at first, and the event.
 */
#include "fetchwell/receiver/ReceiverState.h"

namespace fetchwell {

std::atomic<int> ReceiverRunning{0};
platform::AutoResetEvent ReceiverEvent;

}  // namespace fetchwell
