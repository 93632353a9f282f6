#pragma once
// Short dates in the user's locale or in the invariant locale.
//
// The user's short date pattern is a Windows-style pattern made from the process's
// LC_TIME date format (%m/%d/%Y becomes "MM/dd/yyyy", %d.%m.%Y "dd.MM.yyyy"); the
// invariant pattern is "MM/dd/yyyy".

#include <QString>

namespace platform {

QString shortDatePattern(bool invariant);

// The Windows-style pattern of a strftime date format ("%d.%m.%Y" gives "dd.MM.yyyy");
// literal text that holds letters or quotes is quoted ("%d de %B" gives "dd' de 'MMMM").
QString windowsDatePattern(const QString& strftimeFormat);

// The day in a Windows-style pattern (d, dd, ddd, dddd, M to MMMM, y, yy, yyyy,
// 'quoted text'; names in the process's LC_TIME); empty for a day that is not a
// valid date.
QString formatDatePattern(const QString& pattern, int year, int month, int day);

// The day in the pattern; empty for a day that is not a valid date.
QString formatShortDate(bool invariant, int year, int month, int day);

}  // namespace platform
