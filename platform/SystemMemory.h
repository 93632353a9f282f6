#pragma once
// How much memory the machine has.

#include <cstdint>

namespace platform {

// The machine's physical memory in bytes; 0 when it cannot be told.
int64_t physicalMemoryBytes();

}  // namespace platform
