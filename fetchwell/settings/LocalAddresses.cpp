/*
 * Lists the host's IPv4 addresses and checks a chosen one against them. Lookups go through one
 * replaceable source shared by the whole process, with the system's interfaces behind it when no
 * source is set.
 */
#include "fetchwell/settings/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace fetchwell {

namespace {

LocalAddressSource& source()
{
    // An empty function means that no source is set; GetLocalIpAddresses tests for that before
    // calling it.
    static LocalAddressSource current;
    return current;
}

}  // namespace

QStringList SystemLocalIpAddresses()
{
    QStringList addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP)
            || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses << QString::fromLatin1(text);
    }
    ::freeifaddrs(list);
    return addresses;
}

QStringList GetLocalIpAddresses()
{
    return source() ? source()() : SystemLocalIpAddresses();
}

void SetLocalAddressSource(LocalAddressSource newSource)
{
    source() = std::move(newSource);
}

bool CheckReceiveAddress(const QString& localIpAddress, QStringList& addresses)
{
    // Refreshed before the check, so the caller gets the current list even when the result is
    // false.
    addresses = GetLocalIpAddresses();
    return !localIpAddress.isEmpty() && addresses.contains(localIpAddress, Qt::CaseSensitive);
}

}  // namespace fetchwell
