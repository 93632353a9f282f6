#include "lumivol/setup/SetupFields.h"

#include "lumivol/setup/SetupSettings.h"
#include "platform/TextFormat.h"
#include "platform/TypedNumber.h"

#include <QLocale>

namespace lumivol {

std::optional<int16_t> ParseHuOffsetField(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    int value = QLocale().toInt(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toInt(trimmed, &ok);
    return ok ? SixteenBitOffset(value) : std::nullopt;
}

VoxelSizeField ParseVoxelSizeField(const QString& text)
{
    const std::optional<double> value = platform::readTypedNumber(text);
    if (!value)
        return {std::nullopt, platform::typedNumberMessage()};
    // A size of 0 or below would make every area and distance 0 or negative.
    if (*value <= 0)
        return {std::nullopt, PositiveNumberFieldMessage()};
    return {value, QString()};
}

QString VoxelSizeText(double size)
{
    return platform::formatShownText(QLocale(), "%.15g", size);
}

QString IntegerFieldMessage()
{
    return QStringLiteral("Please enter an integer.");
}

QString PositiveNumberFieldMessage()
{
    return QStringLiteral("Please enter a number greater than 0.");
}

QString HuOffsetRangeMessage(int lowest, int highest)
{
    return QStringLiteral("Please enter an integer between %1 and %2.\n\n"
                          "With another offset, CT values of the loaded dataset would leave the range "
                          "that can be kept (-32768 to 32766).")
        .arg(lowest)
        .arg(highest);
}

}  // namespace lumivol
