#pragma once
// Checks of what the user types for a station and for the program's own receiving
// settings, made before anything is stored or sent.

#include "fetchwell/net/AeTitle.h"
#include "fetchwell/stations/DicomNode.h"

#include <QString>
#include <QStringList>

namespace fetchwell {

// The port of a text as the runtime's text-to-integer rule reads it (leading blanks, a
// sign, then the leading digits: "104x" is 104); false unless it lies in 1..65535.
bool ParsePort(const QString& text, int& port);

// The port a station connects to, for the connection test, the query and the
// retrieval alike: its stored text read as ParsePort reads it. A stored value outside
// 1..65535 (an older or hand-edited list) is refused, never wrapped to 16 bits.
bool StationPort(const CDicomNode& node, int& port);

// An AE title as DICOM reads it: leading and trailing spaces are not significant.
QString TrimAeTitle(const QString& aeTitle);
// An AE title that this program sends or answers to: once trimmed, 1 to 16 characters
// of DICOM's default repertoire (printable ASCII, the space included) without a
// backslash. Other characters would be encoded differently in the association, the
// receiver's own title and the move destination, so that no store could match.
bool IsAcceptableAeTitle(const QString& aeTitle);

// True when a field holds "|" or ",", which would break the stored station list.
bool HasListSeparator(const QStringList& fields);

enum class StationInputCheck { Ok, Incomplete, Separator, InvalidPort, InvalidAeTitle };

// The station dialog's fields, checked in this order: all four given (only when
// `requireAll`), no separator, a valid port, an acceptable AE title.
StationInputCheck CheckStationInput(const QString& name, const QString& address, const QString& aeTitle,
                                    const QString& port, bool requireAll);

// The message string of a failed check (0 for Ok).
unsigned StationInputMessage(StationInputCheck check);

}  // namespace fetchwell
