/*
 * Turns dates between text and calendar values. Output goes through FormatLocaleDate, which leaves
 * the wording to the platform layer, once its callers here have ruled out days that do not exist.
 * The invariant parser relies on one fixed regular expression, while the user parser builds its
 * pattern from the locale at each call. Both parsers accept a day only with a valid time, midnight
 * when none is written, and refuse years before 100.
 */
#include "common/app/DateHelpers.h"

#include "platform/LocaleDate.h"

#include <QRegularExpression>

#include <cstdio>

namespace common {

namespace {

// The range of the system's date-time value (its day count cannot express more).
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

QTime parseTimeOfDay(const QRegularExpressionMatch& match)
{
    if (!match.hasCaptured(4))
        return QTime(0, 0);
    int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.hasCaptured(6) ? match.captured(6).toInt() : 0;
    const QString meridiem = match.captured(7).toUpper();
    if (!meridiem.isEmpty()) {
        // A 12-hour clock has no hour 0 or 13; the null time returned here makes the whole parse
        // invalid.
        if (hour < 1 || hour > 12)
            return QTime();
        // 12 counts as 0 before the half day is added: 12 AM gives 0, 12 PM gives 12 and 3 PM
        // gives 15.
        hour = hour % 12 + (meridiem == QLatin1String("PM") ? 12 : 0);
    }
    return QTime(hour, minute, second);
}

}  // namespace

void FormatLocaleDate(bool invariant, QString& text, quint16 year, quint16 month, quint16 day)
{
    text = platform::formatShortDate(invariant, year, month, day);
}

QString DicomDateToDisplay(const QString& dicomDate)
{
    if (dicomDate.isEmpty())
        return QString();
    // scanf's field widths read "20100315" as DICOM writes it and also the looser texts
    // ("2010 3 15") that some stations send, so that these still show a date.
    int year = 0, month = 0, day = 0;
    const QByteArray bytes = dicomDate.toUtf8();
    if (std::sscanf(bytes.constData(), "%4d%2d%2d", &year, &month, &day) != 3)
        return QString();
    // QDate accepts negative years, which would not survive the cast to quint16.
    if (year < 1 || !QDate::isValid(year, month, day))
        return QString();
    QString text;
    FormatLocaleDate(false, text, quint16(year), quint16(month), quint16(day));
    return text;
}

QString FormatOleDate(const DateTimeValue& value)
{
    if (value.status != DateTimeValue::Status::Valid || !value.date.isValid())
        return QString();
    const QDate& date = value.date;
    if (date.year() < kFirstYear || date.year() > kLastYear)
        return QString();
    QString text;
    FormatLocaleDate(true, text, quint16(date.year()), quint16(date.month()), quint16(date.day()));
    return text;
}

DateTimeValue ParseInvariantDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*([0-9]{1,2})/([0-9]{1,2})/([0-9]{4}))"
        R"((?:\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?(?:\s*([AaPp][Mm]))?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return DateTimeValue::invalid();
    // The text has the month first but QDate takes the year first, hence the group order 3, 1, 2.
    const QDate date(match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt());
    const QTime time = parseTimeOfDay(match);
    // No upper bound is tested, as four digits cannot exceed 9999.
    if (!date.isValid() || !time.isValid() || date.year() < kFirstYear)
        return DateTimeValue::invalid();
    return DateTimeValue::valid(date, time);
}

DateTimeValue ParseUserDate(const QString& text)
{
    // Qt reads the pattern letters as Windows does; "d" and "M" also take two digits,
    // so "4.3.2010" reads as well as "04.03.2010".
    static const QRegularExpression twoDigitDay(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression twoDigitMonth(QStringLiteral("(?<!M)MM(?!M)"));
    QString pattern = GetLocaleShortDateFormat();
    // The lookarounds match only a pair standing alone: "dd.MM.yyyy" becomes "d.M.yyyy", but
    // "dddd" and "MMMM" keep their meaning as names.
    pattern.replace(twoDigitDay, QStringLiteral("d")).replace(twoDigitMonth, QStringLiteral("M"));
    // The day and the time are read apart, so that no local time is ever formed.
    static const QRegularExpression trailingTime(QStringLiteral(R"(^(.*\S)\s+([0-9]{1,2}:[0-9]{2}(?::[0-9]{2})?)$)"));
    const QString trimmed = text.trimmed();
    QString dayText = trimmed;
    QTime time(0, 0);
    // The whole text is tried first because a date pattern may itself contain spaces. Only if that
    // fails is a time split off the end, so "4.3.2010 14:30" gives "4.3.2010" and "14:30".
    if (!QDate::fromString(trimmed, pattern).isValid()) {
        const QRegularExpressionMatch match = trailingTime.match(trimmed);
        if (!match.hasMatch())
            return DateTimeValue::invalid();
        dayText = match.captured(1);
        const QString timeText = match.captured(2);
        // Two colons mean that seconds are present. An hour such as 25 gives an invalid time,
        // which is refused below.
        time = QTime::fromString(timeText, timeText.count(QLatin1Char(':')) == 2 ? QStringLiteral("H:mm:ss")
                                                                                 : QStringLiteral("H:mm"));
    }
    const QDate date = QDate::fromString(dayText, pattern);
    if (!date.isValid() || !time.isValid() || date.year() < kFirstYear)
        return DateTimeValue::invalid();
    return DateTimeValue::valid(date, time);
}

QString GetLocaleShortDateFormat()
{
    return platform::shortDatePattern(false);
}

}  // namespace common
