#pragma once
// The host's IPv4 addresses, offered for receiving, and the check of the chosen one.
//
// The addresses are those of the network interfaces that are up, in the system's
// order, without loopback addresses (a host-name lookup would give a loopback address
// on Debian). Tests put a source of their own in place of the system's.

#include <QString>
#include <QStringList>

#include <functional>

namespace fetchwell {

using LocalAddressSource = std::function<QStringList()>;

// The addresses through the source in force.
QStringList GetLocalIpAddresses();
// Null restores the system's interfaces.
void SetLocalAddressSource(LocalAddressSource source);
// The system's interfaces.
QStringList SystemLocalIpAddresses();

// Refreshes `addresses` and tells whether `localIpAddress` is one of them exactly
// (false when it is empty).
bool CheckReceiveAddress(const QString& localIpAddress, QStringList& addresses);

}  // namespace fetchwell
