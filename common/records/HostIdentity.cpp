/*
 * Asks the system for the host name and for the account name of the process's effective user, with
 * a fixed name as fallback.
 */
#include "common/records/HostIdentity.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace common {

namespace {

const QString kDefaultName = QStringLiteral("Default");

}  // namespace

QString LocalComputerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? kDefaultName : name;
}

QString LoginUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit to report, hence the fixed size. The found name points
    // into this buffer, so it is copied before returning.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name
        && found->pw_name[0])
        return QString::fromLocal8Bit(found->pw_name);
    return kDefaultName;
}

}  // namespace common
