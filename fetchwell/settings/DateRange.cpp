/*
 * Turns a preset index into a day count, a string id and a date range, with one table whose row
 * order is the index.
 */
#include "fetchwell/settings/DateRange.h"

#include "fetchwell/resources/FetchwellStrings.h"

namespace fetchwell {

namespace {

struct Preset {
    unsigned string;
    int days;
};

const Preset kPresets[kDateRangePresets] = {
    {IDS_RANGE_TODAY, 0},      {IDS_RANGE_ONE_DAY, 1},     {IDS_RANGE_THREE_DAYS, 3},  {IDS_RANGE_ONE_WEEK, 7},
    {IDS_RANGE_TWO_WEEKS, 14}, {IDS_RANGE_THREE_WEEKS, 21}, {IDS_RANGE_FOUR_WEEKS, 28},
};

}  // namespace

int PresetDays(int index)
{
    // Index 0 and an index outside the table both give 0 days, so ApplyPreset(7, now) runs from
    // now to now.
    return index >= 1 && index < kDateRangePresets ? kPresets[index].days : 0;
}

unsigned PresetString(int index)
{
    return index >= 0 && index < kDateRangePresets ? kPresets[index].string : 0;
}

DateRange ApplyPreset(int index, const QDateTime& now)
{
    return {now.addDays(-PresetDays(index)), now};
}

}  // namespace fetchwell
