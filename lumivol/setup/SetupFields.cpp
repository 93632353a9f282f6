#include "lumivol/setup/SetupFields.h"

#include <QLocale>

#include <cmath>

namespace lumivol {

std::optional<int16_t> ParseHuOffsetField(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    int value = QLocale().toInt(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toInt(trimmed, &ok);
    if (!ok || value < -32768 || value > 32767)
        return std::nullopt;
    return int16_t(value);
}

std::optional<double> ParseVoxelSizeField(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString IntegerFieldMessage()
{
    return QStringLiteral("Please enter an integer.");
}

QString NumberFieldMessage()
{
    return QStringLiteral("Please enter a number.");
}

}  // namespace lumivol
