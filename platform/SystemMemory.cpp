/*
 * Multiplies the number of physical pages by the page size, asking sysconf anew at each call.
 */
#include "platform/SystemMemory.h"

#include <unistd.h>

namespace platform {

int64_t physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a value it cannot give.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return int64_t(pages) * int64_t(pageSize);
}

}  // namespace platform
