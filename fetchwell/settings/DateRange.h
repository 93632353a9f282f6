#pragma once
// The date-range presets of the query form: "Today", "One day", "Three days", "One
// week", "Two weeks", "Three weeks", "Four weeks", counted back from now.

#include <QDateTime>

namespace fetchwell {

constexpr int kDateRangePresets = 7;

// Days back of preset `index`; 0 for an index outside 1..6.
int PresetDays(int index);
// The string of preset `index` (0..6).
unsigned PresetString(int index);

struct DateRange {
    QDateTime from;
    QDateTime to;
};
// To is `now`, From that many whole days before it.
DateRange ApplyPreset(int index, const QDateTime& now);

}  // namespace fetchwell
