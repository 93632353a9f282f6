#pragma once
// The names that the system record gives a workstation by default.

#include <QString>

namespace common {

// The host name as the system reports it (whole, not cut); "Default" when none.
QString LocalComputerName();
// The login name of the user running the process; "Default" when none.
QString LoginUserName();

}  // namespace common
