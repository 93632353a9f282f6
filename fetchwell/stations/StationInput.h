#pragma once
// Checks of what the user types for a station and for the program's own receiving
// settings, made before anything is stored or sent.

#include "fetchwell/net/AeTitle.h"

#include <QString>
#include <QStringList>

namespace fetchwell {

// The port of a text as the runtime's text-to-integer rule reads it (leading blanks, a
// sign, then the leading digits: "104x" is 104); false unless it lies in 1..65535.
bool ParsePort(const QString& text, int& port);

// True when a field holds "|" or ",", which would break the stored station list.
bool HasListSeparator(const QStringList& fields);

enum class StationInputCheck { Ok, Incomplete, Separator, InvalidPort, InvalidAeTitle };

// The station dialog's fields, checked in this order: all four given (only when
// `requireAll`), no separator, a valid port, a valid AE title.
StationInputCheck CheckStationInput(const QString& name, const QString& address, const QString& aeTitle,
                                    const QString& port, bool requireAll);

// The message string of a failed check (0 for Ok).
unsigned StationInputMessage(StationInputCheck check);

}  // namespace fetchwell
