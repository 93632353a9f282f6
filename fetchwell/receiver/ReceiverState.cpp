#include "fetchwell/receiver/ReceiverState.h"

std::atomic<int> ReceiverRunning{0};
platform::AutoResetEvent ReceiverEvent;
