/*
 * Derives the machine part of a study UID from the machine identity and passes it on to the UID
 * generator.
 */
#include "common/records/StudyUid.h"

namespace common {

QString UidMachinePart(const QString& machineId)
{
    const int hyphen = machineId.indexOf(QLatin1Char('-'));
    const QString text = hyphen < 0 ? machineId : machineId.mid(hyphen + 1);
    QString digits;
    for (const QChar c : text) {
        // Accepts ASCII digits only, where QChar::isDigit would take other scripts' digits too.
        // "AB12-C3-45" gives "345".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

QString GenerateStudyUid(const QString& machineId, int kind, const UidClock& clock)
{
    // Any kind other than 1 counts as 0.
    return MakeUid(UidMachinePart(machineId), kind == 1 ? 1 : 0, 0, clock);
}

}  // namespace common
