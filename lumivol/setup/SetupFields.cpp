/*
 * Turns the text of a setup edit box into either a value or a refusal message, and builds the
 * texts that the boxes and messages show. Reading the text is left to the platform's typed-number
 * functions; what is added here is the 16-bit range of the offset and the lower bound of the voxel
 * size.
 */
#include "lumivol/setup/SetupFields.h"

#include <cstdint>
#include <limits>

namespace lumivol {

platform::FieldReading<int16_t> ParseHuOffsetField(const QString& text)
{
    const platform::FieldReading<long long> read =
        platform::readIntegerField(text, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
    if (!read.value)
        return {std::nullopt, read.refusal};
    // The limits passed above already hold the number within 16 bits, so the narrowing cannot
    // change it.
    return {int16_t(*read.value), QString()};
}

platform::FieldReading<double> ParseVoxelSizeField(const QString& text)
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
    return platform::typedNumberText(size);
}

QString PositiveNumberFieldMessage()
{
    return QStringLiteral("Please enter a number greater than 0.");
}

QString HuOffsetRangeMessage(int lowest, int highest)
{
    return platform::integerRangeMessage(lowest, highest)
           + QStringLiteral("\n\nWith another offset, CT values of the loaded dataset would leave the range "
                            "that can be kept (-32768 to 32766).");
}

}  // namespace lumivol
