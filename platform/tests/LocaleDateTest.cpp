/*
 * Checks the short-date functions on fixed days: the pattern picked for a locale, the text of a
 * day, the turning of strftime formats into Windows-style patterns, and the filling in of such a
 * pattern. The bool argument asks for the invariant pattern when true and for the user's locale
 * when false. The locale is state of the whole process, so tests that depend on it set it through
 * the fixture, which restores it after each test.
 */
#include "platform/LocaleDate.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using platform::formatShortDate;
using platform::shortDatePattern;

// Runs a test body under a process locale and puts the C locale back after.
class LocaleDateTest : public ::testing::Test {
protected:
    // setlocale returns null and changes nothing when the machine lacks the locale, so the failure
    // message names the one to install.
    void useLocale(const char* name) { ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name << " is needed"; }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(LocaleDateTest, UserLocaleShortDates)
{
    const struct {
        const char* locale;
        const char* pattern;
        const char* day;
    } cases[] = {
        {"en_US.UTF-8", "MM/dd/yyyy", "03/15/2010"},
        {"de_DE.UTF-8", "dd.MM.yyyy", "15.03.2010"},
        // The C locale's own pattern has a two-digit year: the invariant one is used.
        {"C", "MM/dd/yyyy", "03/15/2010"},
    };
    for (const auto& c : cases) {
        useLocale(c.locale);
        EXPECT_EQ(shortDatePattern(false), QLatin1String(c.pattern)) << c.locale;
        EXPECT_EQ(formatShortDate(false, 2010, 3, 15), QLatin1String(c.day)) << c.locale;
    }
}

TEST_F(LocaleDateTest, InvariantIgnoresTheUserLocale)
{
    // The German pattern differs in order and separator, so any influence of the user's locale on
    // the invariant result would show.
    useLocale("de_DE.UTF-8");
    EXPECT_EQ(shortDatePattern(true), QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(formatShortDate(true, 2010, 3, 15), QStringLiteral("03/15/2010"));
    EXPECT_EQ(formatShortDate(true, 1999, 12, 1), QStringLiteral("12/01/1999"));
}

TEST_F(LocaleDateTest, InvalidDaysGiveEmptyText)
{
    // 2010 is no leap year, so 29 February gives nothing, while 2012 below accepts it. 31 December
    // 1600 is a real calendar day, yet it is refused too: the accepted years begin later.
    const struct {
        int year, month, day;
    } cases[] = {
        {2010, 2, 29}, {2010, 13, 1}, {2010, 0, 10}, {2010, 4, 31}, {2010, 1, 0}, {1600, 12, 31}, {0, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(formatShortDate(true, c.year, c.month, c.day).isEmpty()) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(formatShortDate(true, 2012, 2, 29), QStringLiteral("02/29/2012"));
}

TEST_F(LocaleDateTest, StrftimeFormatsBecomeWindowsPatterns)
{
    // Text with plain letters is quoted, as bare letters would read as fields; points, blanks and
    // the CJK characters stay bare. An apostrophe is doubled, inside quotes as well: " o'" becomes
    // ' o'''. E and O modifiers are dropped, and %e and %-m give the one-letter forms.
    const struct {
        const char* format;
        const char* pattern;
    } cases[] = {
        {"%m/%d/%Y", "MM/dd/yyyy"},
        {"%d.%m.%Y", "dd.MM.yyyy"},
        {"%Y-%m-%d", "yyyy-MM-dd"},
        {"%F", "yyyy-MM-dd"},
        {"%D", "MM/dd/yy"},
        {"%e.%-m.%y", "d.M.yy"},
        {"%Y. %m. %d.", "yyyy. MM. dd."},
        {"%Ey/%Om/%Od", "yy/MM/dd"},
        {"%Y\u5e74%m\u6708%d\u65e5", "yyyy\u5e74MM\u6708dd\u65e5"},
        {"%d de %B de %Y", "dd' de 'MMMM' de 'yyyy"},
        {"%a %d %b", "ddd dd MMM"},
        {"%d'%m 100%%", "dd''MM 100%"},
        {"%d o'%m", "dd' o'''MM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::windowsDatePattern(QString::fromUtf8(c.format)), QString::fromUtf8(c.pattern)) << c.format;
}

TEST_F(LocaleDateTest, PatternsWithNamesAndQuotes)
{
    useLocale("en_US.UTF-8");
    // The number of letters picks the form: for March, M gives 3, MM 03, MMM Mar and MMMM March. A
    // doubled apostrophe gives one, inside or outside quotes.
    const struct {
        const char* pattern;
        const char* day;
    } cases[] = {
        {"dddd, MMMM d, yyyy", "Monday, March 15, 2010"},
        {"ddd dd MMM yy", "Mon 15 Mar 10"},
        {"dd' de 'MMMM", "15 de March"},
        {"dd' o'''MM", "15 o'03"},
        {"d''M", "15'3"},
        {"M/d/y", "3/15/10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::formatDatePattern(QString::fromUtf8(c.pattern), 2010, 3, 15), QString::fromUtf8(c.day))
            << c.pattern;
}

}  // namespace
