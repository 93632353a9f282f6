// The query form's date-range presets.

#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/settings/DateRange.h"

#include <gtest/gtest.h>

using namespace fetchwell;

// Runs each preset through ApplyPreset and PresetString with a fixed "now", so the expected dates
// don't depend on the day of the run.
TEST(DateRange, PresetsCountBackWholeDays)
{
    // A time other than midnight shows that the time of day is carried into the start.
    const QDateTime now(QDate(2010, 3, 15), QTime(14, 30));
    struct Case {
        int index;
        const char* text;
        QDate from;
    };
    // Three and four weeks back cross into February. Indexes 7 and -1 lie just outside the table
    // and give no days and an empty text.
    const Case cases[] = {
        {0, "Today", {2010, 3, 15}},        {1, "One day", {2010, 3, 14}},     {2, "Three days", {2010, 3, 12}},
        {3, "One week", {2010, 3, 8}},      {4, "Two weeks", {2010, 3, 1}},    {5, "Three weeks", {2010, 2, 22}},
        {6, "Four weeks", {2010, 2, 15}},   {7, "", {2010, 3, 15}},            {-1, "", {2010, 3, 15}},
    };
    for (const Case& c : cases) {
        const DateRange range = ApplyPreset(c.index, now);
        EXPECT_EQ(range.to, now) << c.index;
        EXPECT_EQ(range.from.date(), c.from) << c.index;
        EXPECT_EQ(range.from.time(), now.time()) << c.index;
        EXPECT_EQ(LoadFetchwellString(PresetString(c.index)), QString(c.text)) << c.index;
    }
}
