#include "WakeUp.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace fetchwell {

WakeUp::WakeUp()
    : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

WakeUp::~WakeUp()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WakeUp::Raise()
{
    const std::uint64_t one = 1;
    if (::write(m_fd, &one, sizeof one) < 0) {
        // The counter is full: a wake-up is pending already.
    }
}

void WakeUp::Take()
{
    std::uint64_t raised = 0;
    if (::read(m_fd, &raised, sizeof raised) < 0) {
        // Nothing was raised.
    }
}

}  // namespace fetchwell
