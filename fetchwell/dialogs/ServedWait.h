#pragma once
// A wait on the GUI thread during which the window goes on painting and serving its
// events (the workers' queued reports and the send queue among them).

#include <functional>

namespace fetchwell {

// Calls `done` with a slice in milliseconds, for which it may itself wait, and serves
// events in between, until `done` holds or `timeoutMs` has passed (-1: no limit).
// True when `done` held.
bool WaitServingEvents(const std::function<bool(int sliceMs)>& done, int timeoutMs);

}  // namespace fetchwell
