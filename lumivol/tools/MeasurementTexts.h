#pragma once
// The texts drawn beside the measuring tools' marks: the region's statistics and the
// distance. The formats come from the string table ("SD=%3.1f ", "D=%3.1f mm", ...).
// The numbers are shown, not stored, so they are written as printf writes them in the
// user's locale: with its decimal separator, without group separators.

#include "lumivol/tools/RoiStatistics.h"
#include "platform/TextFormat.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace lumivol {

// The five lines of the region's statistics, from the formats of the mean, the
// standard deviation, the lowest and highest value and the area, in this order.
QStringList RoiStatisticsTexts(const RoiStatistics& s, const QStringList& formats, const QLocale& locale = QLocale());

QString DistanceText(const QString& format, double millimetres, const QLocale& locale = QLocale());

}  // namespace lumivol
