#pragma once
// For tests that run a real executable on the offscreen platform: when the environment
// variable is set to a number of milliseconds, whatever modal window is open (main
// dialog or message box) is closed that long after it opened.

namespace platform {

void armTestCloseHook(const char* environmentVariable);

}  // namespace platform
