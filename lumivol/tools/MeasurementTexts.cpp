/*
 * Fills the measuring formats with their numbers in the given locale.
 */
#include "lumivol/tools/MeasurementTexts.h"

namespace lumivol {

QStringList RoiStatisticsTexts(const RoiStatistics& s, const QStringList& formats, const QLocale& locale)
{
    const platform::FormatArg values[] = {s.mean, s.sd, s.minimum, s.maximum, s.area};
    QStringList lines;
    // value(i) gives an empty format when the list is too short, where at(i) would go past its
    // end.
    for (int i = 0; i < 5; ++i)
        lines << platform::formatShownTextList(locale, formats.value(i), {values[i]});
    return lines;
}

QString DistanceText(const QString& format, double millimetres, const QLocale& locale)
{
    return platform::formatShownText(locale, format, millimetres);
}

}  // namespace lumivol
