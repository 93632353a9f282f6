/*
 * Converts rectangles from dialog units to pixels by measuring the font, then scaling each
 * coordinate on its own.
 */
#include "platform/widgets/DialogTemplate.h"

#include <QFontMetrics>

#include <cmath>

namespace platform {

namespace {

struct BaseUnits {
    int x;
    int y;
};

BaseUnits baseUnits(const QFontMetrics& metrics)
{
    // The average width of the 52 letters, rounded, as dialog units have always used.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing by 26 gives twice the average: an advance of 390 gives 15, then (15 + 1) / 2 = 8.
    const int x = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    return {x > 0 ? x : 1, metrics.height() > 0 ? metrics.height() : 1};
}

int scale(int units, int base, int divisor)
{
    // Halves round away from zero: 7 * 6 / 4 = 10.5 becomes 11.
    return int(std::lround(double(units) * base / divisor));
}

}  // namespace

QRect dialogUnitsToPixels(const QRect& units, const QFontMetrics& metrics)
{
    const BaseUnits b = baseUnits(metrics);
    return QRect(scale(units.x(), b.x, 4), scale(units.y(), b.y, 8), scale(units.width(), b.x, 4),
                 scale(units.height(), b.y, 8));
}

}  // namespace platform
