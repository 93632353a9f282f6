#pragma once
// The one maker of the UIDs that the system makes (the study record's and those of
// received objects): the organisation's UID root, a node number, then the seconds
// since 1 January 2000 at midnight in the clock's zone, padded on the left with "9" to
// ten digits; kind 1 adds "." and the seconds since 1 January 1999, kind 2 adds "." and
// a sequence number, padded the same way; other kinds add nothing.
//
// Every UID is a valid DICOM UID of at most 64 characters: seconds are counted in 64
// bits and a moment before a reference counts 0, so no clock gives a "-"; a UID that
// would be too long loses node digits from the left. None repeats within the process:
// one equal to a UID made before in the same second gets "." and a counter from 1.

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QtGlobal>

#include <functional>

namespace common {

// Where the UIDs take the time from; tests give a fixed clock and zone.
struct UidClock {
    std::function<QDateTime()> now;
    QTimeZone zone;

    // The system clock and the system's time zone.
    static UidClock system();
};

// Seconds from midnight of the first day of `year` in the zone to `now`, in decimal
// (0 for a moment before it), with "9" put in front up to ten characters.
QString UidSecondsText(const QDateTime& now, int year, const QTimeZone& zone);

// A new UID for the node (digits; leading zeros are dropped, none gives "0") of the
// kind; `sequence` is read by kind 2 only.
QString MakeUid(const QString& node, int kind, quint32 sequence, const UidClock& clock);

}  // namespace common
