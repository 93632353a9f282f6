/*
 * Parses and formats calendar dates under American and German locales and in several time zones,
 * and compares the results with fixed expectations. Dates arrive in three text forms: the
 * eight-digit DICOM form, a fixed month/day/year form and the order of the user's locale. The
 * table-driven cases put a locale in force for one scope, call a helper and compare status, day
 * and time. Locale and environment belong to the whole process, so a scoped object has to be alive
 * before the helper is called.
 */
#include "common/app/DateHelpers.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

using common::DateTimeValue;
using common::DicomDateToDisplay;
using common::FormatOleDate;
using common::GetLocaleShortDateFormat;
using common::ParseInvariantDate;
using common::ParseUserDate;

namespace {

// Makes `name` the user's locale for the test's duration.
class UserLocale {
public:
    // Called with a null pointer, setlocale only reports the current name. A later setlocale call
    // may overwrite the storage it returns, so the name is copied into a string before the body
    // runs.
    explicit UserLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        ::setenv("LC_ALL", name, 1);
        ::setenv("LANG", name, 1);
        // setlocale returns null and changes nothing when the system lacks the locale. The
        // environment variables are already set by then, so this flag speaks only for the C
        // library's side.
        m_active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~UserLocale()
    {
        ::unsetenv("LC_ALL");
        std::setlocale(LC_ALL, m_previous.c_str());
    }
    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

// A day and its time of day; no day means the parse must fail.
struct DayAndTime {
    QDate date;
    QTime time;
};

// The EXPECT macros do not end the test, so a caller's loop goes on to its next row, and the
// caller's trace names the row that failed. A default DayAndTime holds an invalid QDate and so
// takes the failure branch, where only the status is compared.
void expectParsed(const DateTimeValue& parsed, const DayAndTime& expected)
{
    if (expected.date.isValid()) {
        EXPECT_EQ(parsed.status, DateTimeValue::Status::Valid);
        EXPECT_EQ(parsed.date, expected.date);
        EXPECT_EQ(parsed.time, expected.time);
    } else {
        EXPECT_EQ(parsed.status, DateTimeValue::Status::Invalid);
    }
}

struct LocaleCase {
    const char* locale;
    // Qt's pattern letters are case-sensitive: MM is the month, while mm would be minutes.
    const char* shortDatePattern;
    const char* march15;  // 15 March 2010 as the user sees it
};

const LocaleCase kLocales[] = {
    {"en_US.UTF-8", "MM/dd/yyyy", "03/15/2010"},
    {"de_DE.UTF-8", "dd.MM.yyyy", "15.03.2010"},
};

TEST(DateHelpers, DicomDateShowsInTheUsersShortDateForm)
{
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.locale);
        UserLocale locale(c.locale);
        // An ASSERT leaves the whole test, so a missing locale is reported once and not as a row
        // of mismatched dates.
        ASSERT_TRUE(locale.active()) << "locale missing: run scripts/setup.sh";

        EXPECT_EQ(GetLocaleShortDateFormat(), QString::fromLatin1(c.shortDatePattern));
        EXPECT_EQ(DicomDateToDisplay(QStringLiteral("20100315")), QString::fromLatin1(c.march15));
        // The last three strings are eight characters long, so a length check alone would let them
        // through: 30 February does not exist, "MAR" stands where digits belong, and a minus sign
        // takes the first digit's place.
        for (const char* unusable : {"", "2010", "20100230", "2010MAR5", "-0010315"}) {
            SCOPED_TRACE(unusable);
            EXPECT_TRUE(DicomDateToDisplay(QString::fromLatin1(unusable)).isEmpty());
        }
    }
}

TEST(DateHelpers, RecordDatesUseTheInvariantFormWhateverTheLocale)
{
    const DateTimeValue afternoon = DateTimeValue::valid(QDate(2010, 3, 15), QTime(14, 30));
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.locale);
        UserLocale locale(c.locale);
        // German would write dots, yet slashes with the month first are expected under both
        // locales.
        EXPECT_EQ(FormatOleDate(afternoon), QStringLiteral("03/15/2010"));
        EXPECT_TRUE(FormatOleDate(DateTimeValue::null()).isEmpty());
        EXPECT_TRUE(FormatOleDate(DateTimeValue::invalid()).isEmpty());
        // The year 10000 needs five digits and cannot be written with a four-digit year, so the
        // text is empty although the value holds a real day.
        EXPECT_TRUE(FormatOleDate(DateTimeValue::valid(QDate(10000, 1, 1))).isEmpty());
    }
}

TEST(DateHelpers, InvariantDatesParseWithTheirTime)
{
    struct Case {
        const char* text;
        DayAndTime expected;  // no day: the parse fails
    };
    // A missing time means midnight, and outer spaces are ignored. On the 12-hour clock 2:30:15 PM
    // becomes 14:30:15 and 12:00:00 AM becomes 0:00, while 13:00 PM fails.
    const Case cases[] = {
        {"03/15/2010", DayAndTime{QDate(2010, 3, 15), QTime(0, 0)}},
        {"3/5/2010 14:30", DayAndTime{QDate(2010, 3, 5), QTime(14, 30)}},
        {" 03/15/2010 2:30:15 PM ", DayAndTime{QDate(2010, 3, 15), QTime(14, 30, 15)}},
        {"12/31/1999 12:00:00 AM", DayAndTime{QDate(1999, 12, 31), QTime(0, 0)}},
        {"", DayAndTime{}},
        {"15.03.2010", DayAndTime{}},
        {"02/30/2010", DayAndTime{}},
        {"03/15/2010 25:00", DayAndTime{}},
        {"03/15/2010 13:00 PM", DayAndTime{}},
    };
    // German is active on purpose: month-first text must still parse, and "15.03.2010" must fail
    // although it is the user's own form.
    UserLocale locale("de_DE.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DateTimeValue parsed = ParseInvariantDate(QString::fromLatin1(c.text));
        expectParsed(parsed, c.expected);
    }
    // The time is read but not written back, so 14:30 disappears from the output.
    EXPECT_EQ(FormatOleDate(ParseInvariantDate(QStringLiteral("03/15/2010 14:30"))), QStringLiteral("03/15/2010"));
}

TEST(DateHelpers, UserDatesParseInTheUsersOrder)
{
    struct Case {
        const char* locale;
        const char* text;
        DayAndTime expected;  // no day: the parse fails
    };
    // "03/04/2010" is 4 March for the American user and fails for the German one; it must not turn
    // silently into 3 April.
    const Case cases[] = {
        {"en_US.UTF-8", "03/04/2010", DayAndTime{QDate(2010, 3, 4), QTime(0, 0)}},
        {"en_US.UTF-8", "3/4/2010 14:30", DayAndTime{QDate(2010, 3, 4), QTime(14, 30)}},
        {"de_DE.UTF-8", "04.03.2010", DayAndTime{QDate(2010, 3, 4), QTime(0, 0)}},
        {"de_DE.UTF-8", " 4.3.2010 14:30:15 ", DayAndTime{QDate(2010, 3, 4), QTime(14, 30, 15)}},
        {"de_DE.UTF-8", "03/04/2010", DayAndTime{}},
        {"de_DE.UTF-8", "31.02.2010", DayAndTime{}},
        {"en_US.UTF-8", "", DayAndTime{}},
    };
    for (const Case& c : cases) {
        // The std::string is needed because two char pointers cannot be joined with +.
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        UserLocale locale(c.locale);
        const DateTimeValue parsed = ParseUserDate(QString::fromLatin1(c.text));
        expectParsed(parsed, c.expected);
    }
}

}  // namespace

// Calendar dates do not depend on the clock: a day whose midnight does not exist in
// the local zone (daylight-saving time began at 00:00 in Sao Paulo on 4 November 2018)
// and days in a zone far east of UTC read and write as the days they are.
TEST(DateHelpers, CalendarDatesSurviveEveryTimeZone)
{
    for (const char* zone : {"America/Sao_Paulo", "Pacific/Auckland", "UTC"}) {
        SCOPED_TRACE(zone);
        testsupport::TimeZoneScope scope(zone);
        UserLocale locale("en_US.UTF-8");
        // In Sao Paulo the clocks also skipped midnight on 15 October 2017, so the first two days
        // both lack a 00:00 there.
        for (const char* day : {"11/04/2018", "10/15/2017", "01/01/2000", "12/31/1999"}) {
            SCOPED_TRACE(day);
            const DateTimeValue parsed = ParseInvariantDate(QString::fromLatin1(day));
            EXPECT_EQ(parsed.status, DateTimeValue::Status::Valid);
            EXPECT_EQ(FormatOleDate(parsed), QString::fromLatin1(day));
            EXPECT_EQ(FormatOleDate(ParseUserDate(QString::fromLatin1(day))), QString::fromLatin1(day));
        }
        // The skipped hour ran from 0:00 to 1:00, so 0:30 never occurred in Sao Paulo that day;
        // the date must still come through.
        EXPECT_EQ(FormatOleDate(ParseInvariantDate(QStringLiteral("11/04/2018 0:30"))), QStringLiteral("11/04/2018"));
        EXPECT_EQ(DicomDateToDisplay(QStringLiteral("20181104")), QStringLiteral("11/04/2018"));
    }
}
