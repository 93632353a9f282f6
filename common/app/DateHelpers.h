#pragma once
// Dates in the three forms the system meets: DICOM dates ("20100315"), the user's short
// date, and the invariant short date ("03/15/2010") of the XML records.

#include <QDate>
#include <QTime>
#include <QString>
#include <QtGlobal>

namespace common {

// A date and time with a status: Null (no date set), Invalid (a failed parse or
// conversion; the value is then unset) or Valid. The day is a calendar date and the
// time of day is kept beside it as written, never joined into a local time: a day
// whose midnight the local zone skips (a daylight-saving change at 00:00) is still
// that day.
struct DateTimeValue {
    enum class Status { Valid, Invalid, Null };

    Status status = Status::Null;
    QDate date;
    QTime time;

    static DateTimeValue valid(const QDate& date, const QTime& time = QTime(0, 0)) { return {Status::Valid, date, time}; }
    static DateTimeValue invalid() { return {Status::Invalid, QDate(), QTime()}; }
    static DateTimeValue null() { return {Status::Null, QDate(), QTime()}; }
};

// The short date of the day in the invariant locale (`invariant`) or the user's;
// empty for a day that is not a valid date.
void FormatLocaleDate(bool invariant, QString& text, quint16 year, quint16 month, quint16 day);

// A DICOM date (year, month, day as "%4d%2d%2d") in the user's short date form; empty
// for an empty text, a text without three numbers or a day that does not exist.
QString DicomDateToDisplay(const QString& dicomDate);

// The date part of the value in the invariant short date form; empty for a value that
// is not valid or lies outside the years 100 to 9999.
QString FormatOleDate(const DateTimeValue& value);

// Reads an invariant date, "M/d/yyyy" with an optional time "H:mm[:ss]" and an optional
// AM/PM; Valid on success, Invalid otherwise.
DateTimeValue ParseInvariantDate(const QString& text);

// Reads a date in the user's short date form (one- or two-digit day and month) with
// an optional time "H:mm[:ss]"; Valid on success, Invalid otherwise.
DateTimeValue ParseUserDate(const QString& text);

// The user's short date pattern, such as "MM/dd/yyyy" or "dd.MM.yyyy".
QString GetLocaleShortDateFormat();

}  // namespace common
