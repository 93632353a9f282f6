#pragma once
// How the records read numbers and booleans from element texts.

#include <QString>
#include <QtGlobal>

namespace common {

// The C library's decimal reading (leading white space, an optional sign, then
// digits; 0 when there are none), except that a text of digits alone up to 4294967295
// is the 32-bit value that "%u" wrote, so a -1 written as 4294967295 reads back as -1.
// Other values outside the 32-bit range are clamped.
qint32 XmlTextToInt(const QString& text);

// True when the text is "true" in any mix of case.
bool XmlTextToBool(const QString& text);

}  // namespace common
