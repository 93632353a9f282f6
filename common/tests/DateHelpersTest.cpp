#include "common/DateHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// Makes `name` the user's locale for the test's duration.
class UserLocale {
public:
    explicit UserLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        ::setenv("LC_ALL", name, 1);
        ::setenv("LANG", name, 1);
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

// An invalid `expected` means the parse must fail.
void expectParsed(const DateTimeValue& parsed, const QDateTime& expected)
{
    if (expected.isValid()) {
        EXPECT_EQ(parsed.status, DateTimeValue::Status::Valid);
        EXPECT_EQ(parsed.value, expected);
    } else {
        EXPECT_EQ(parsed.status, DateTimeValue::Status::Invalid);
    }
}

struct LocaleCase {
    const char* locale;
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
        ASSERT_TRUE(locale.active()) << "locale missing: run scripts/setup.sh";

        EXPECT_EQ(GetLocaleShortDateFormat(), QString::fromLatin1(c.shortDatePattern));
        EXPECT_EQ(DicomDateToDisplay(QStringLiteral("20100315")), QString::fromLatin1(c.march15));
        for (const char* unusable : {"", "2010", "20100230", "2010MAR5", "-0010315"}) {
            SCOPED_TRACE(unusable);
            EXPECT_TRUE(DicomDateToDisplay(QString::fromLatin1(unusable)).isEmpty());
        }
    }
}

TEST(DateHelpers, RecordDatesUseTheInvariantFormWhateverTheLocale)
{
    const DateTimeValue afternoon = DateTimeValue::valid(QDateTime(QDate(2010, 3, 15), QTime(14, 30)));
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.locale);
        UserLocale locale(c.locale);
        EXPECT_EQ(FormatOleDate(afternoon), QStringLiteral("03/15/2010"));
        EXPECT_TRUE(FormatOleDate(DateTimeValue::null()).isEmpty());
        EXPECT_TRUE(FormatOleDate(DateTimeValue::invalid()).isEmpty());
        EXPECT_TRUE(FormatOleDate(DateTimeValue::valid(QDateTime(QDate(10000, 1, 1), QTime(0, 0)))).isEmpty());
    }
}

TEST(DateHelpers, InvariantDatesParseWithTheirTime)
{
    struct Case {
        const char* text;
        QDateTime expected;  // invalid: the parse fails
    };
    const Case cases[] = {
        {"03/15/2010", QDateTime(QDate(2010, 3, 15), QTime(0, 0))},
        {"3/5/2010 14:30", QDateTime(QDate(2010, 3, 5), QTime(14, 30))},
        {" 03/15/2010 2:30:15 PM ", QDateTime(QDate(2010, 3, 15), QTime(14, 30, 15))},
        {"12/31/1999 12:00:00 AM", QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
        {"", QDateTime()},
        {"15.03.2010", QDateTime()},
        {"02/30/2010", QDateTime()},
        {"03/15/2010 25:00", QDateTime()},
        {"03/15/2010 13:00 PM", QDateTime()},
    };
    UserLocale locale("de_DE.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DateTimeValue parsed = ParseInvariantDate(QString::fromLatin1(c.text));
        expectParsed(parsed, c.expected);
    }
    EXPECT_EQ(FormatOleDate(ParseInvariantDate(QStringLiteral("03/15/2010 14:30"))), QStringLiteral("03/15/2010"));
}

TEST(DateHelpers, UserDatesParseInTheUsersOrder)
{
    struct Case {
        const char* locale;
        const char* text;
        QDateTime expected;  // invalid: the parse fails
    };
    const Case cases[] = {
        {"en_US.UTF-8", "03/04/2010", QDateTime(QDate(2010, 3, 4), QTime(0, 0))},
        {"en_US.UTF-8", "3/4/2010 14:30", QDateTime(QDate(2010, 3, 4), QTime(14, 30))},
        {"de_DE.UTF-8", "04.03.2010", QDateTime(QDate(2010, 3, 4), QTime(0, 0))},
        {"de_DE.UTF-8", " 4.3.2010 14:30:15 ", QDateTime(QDate(2010, 3, 4), QTime(14, 30, 15))},
        {"de_DE.UTF-8", "03/04/2010", QDateTime()},
        {"de_DE.UTF-8", "31.02.2010", QDateTime()},
        {"en_US.UTF-8", "", QDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        UserLocale locale(c.locale);
        const DateTimeValue parsed = ParseUserDate(QString::fromLatin1(c.text));
        expectParsed(parsed, c.expected);
    }
}

}  // namespace
