#pragma once
// The UIDs that a study record makes: the organisation's UID root, the digits of the
// machine identity and the seconds since 1 January 2000 (kind 0), or also since
// 1 January 1999 (kind 1), both in local time.
//
// Every UID is a valid DICOM UID of at most 64 characters, and none repeats within
// the process: one equal to a UID made before gets "." and a counter from 1. A UID
// that would be longer than 64 characters loses machine digits from the left.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>

// Where the UIDs take the time from; tests give a fixed clock and zone.
struct UidClock {
    std::function<QDateTime()> now;
    QTimeZone zone;

    // The system clock and the system's time zone.
    static UidClock system();
};

// The machine part: the text after the first "-" (the whole text without one), its
// digits only, without leading zeros; "0" when no digit is left.
QString UidMachinePart(const QString& machineId);

// Seconds from midnight of the first day of `year` in the zone to `now`, in decimal
// (0 for a moment before it), with "9" put in front up to ten characters.
QString UidSecondsText(const QDateTime& now, int year, const QTimeZone& zone);

// A new UID of kind 0 or 1 for the machine identity.
QString GenerateStudyUid(const QString& machineId, int kind, const UidClock& clock);
