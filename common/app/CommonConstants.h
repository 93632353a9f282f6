#pragma once
// Constant texts of the shared library and the organisation's UID root.
//
// The texts are Latin-1 literals, so they are usable during static initialisation and
// compare with QString directly (QString(kKelpoSystem) where a QString is needed).

#include <QLatin1String>

#include <cstddef>

namespace common {

// Root-element names of the configuration files that the system record tells apart.
inline constexpr QLatin1String kKelpoSystem("KelpoSystem");
inline constexpr QLatin1String kKelpoConfig("KelpoConfig");

// The organisation's UID root: the prefix of every UID that the system makes.
// REPLACE THIS VALUE with the root your organisation has registered (an OID prefix
// ending in "." of at most 30 characters, so that the machine text and the counters
// that follow still fit into a 64-character UID). The value below is a placeholder
// for development and testing only.
inline constexpr char kUidRoot[] = "1.2.826.0.1.3680043.10.1321.";

namespace detail {
constexpr std::size_t uidRootLength() { return sizeof(kUidRoot) - 1; }
constexpr bool uidRootIsWellFormed()
{
    if (uidRootLength() == 0 || kUidRoot[0] == '.' || kUidRoot[uidRootLength() - 1] != '.')
        return false;
    for (std::size_t i = 0; i < uidRootLength(); ++i) {
        const char c = kUidRoot[i];
        const bool digit = c >= '0' && c <= '9';
        if (!digit && c != '.')
            return false;
        if (c == '.' && i + 1 < uidRootLength() && kUidRoot[i + 1] == '.')
            return false;
    }
    return true;
}
}  // namespace detail

static_assert(detail::uidRootLength() <= 30, "the UID root must leave room for the rest of a UID");
static_assert(detail::uidRootIsWellFormed(), "the UID root is digits and dots and ends in '.'");

}  // namespace common
