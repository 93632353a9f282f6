/*
 * Settles which HU offset a newly opened dataset gets and moves its values by it.
 * ChooseOpeningOffset parses the file's line, or falls back on the stored number, and records
 * either an offset or a refusal text. ApplyOpeningOffset then takes that choice to the slice store
 * and reports the offset in force, the new range or one message. A refusal passes through as data,
 * so the caller has a single result to look at.
 */
#include "lumivol/setup/OpeningOffset.h"

#include "lumivol/setup/SetupSettings.h"

#include <cerrno>
#include <cstdlib>

namespace lumivol {

namespace {

// The range from tab to carriage return, with the space, is the white space of the "C" locale.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "The HU offset -24 in /data/_Offset.txt" or "The remembered HU offset -24".
QString OffsetNamed(const QString& number, const OpeningOffset& choice)
{
    if (choice.fromFile)
        return QStringLiteral("The HU offset %1 in %2").arg(number, choice.filePath);
    return QStringLiteral("The remembered HU offset %1").arg(number);
}

QString NotSixteenBits(const QString& number, const OpeningOffset& choice)
{
    return OffsetNamed(number, choice)
           + QStringLiteral(" is not a whole number from -32768 to 32767, so it was not applied. "
                            "The dataset is shown without an HU offset.");
}

QString DoesNotFit(const OpeningOffset& choice)
{
    return OffsetNamed(QString::number(choice.offset), choice)
           + QStringLiteral(" was not applied: with it, CT values of this dataset would leave the range that "
                            "can be kept (-32768 to 32766). The dataset is shown without an HU offset.");
}

}  // namespace

OffsetLine ParseOffsetLine(const QByteArray& line)
{
    int start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    int end = start;
    if (end < line.size() && (line[end] == '-' || line[end] == '+'))
        ++end;
    const int digits = end;
    while (end < line.size() && IsDigit(line[end]))
        ++end;
    // Text such as "abc" or a lone "-" ends here as a valid 0, so a file holding it still takes
    // precedence over the stored offset.
    if (end == digits)
        return {QByteArray("0"), int16_t(0)};
    const QByteArray number = line.mid(start, end - start);
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long long value = std::strtoll(number.constData(), nullptr, 10);
    return {number, errno == ERANGE ? std::nullopt : SixteenBitOffset(value)};
}

OpeningOffset ChooseOpeningOffset(const std::optional<QByteArray>& fileLine, const QString& filePath, int stored)
{
    OpeningOffset choice;
    choice.filePath = filePath;
    const OffsetLine line = fileLine ? ParseOffsetLine(*fileLine) : OffsetLine{};
    // A number outside 16 bits has no value, which differs from kNoOffsetFile, so it is refused
    // here and does not fall back on the stored offset. A file holding -32109 does fall back.
    if (fileLine && line.value != kNoOffsetFile) {
        // Set before the refusal is built, because OffsetNamed uses it to choose the wording.
        choice.fromFile = true;
        if (line.value)
            choice.offset = *line.value;
        else
            choice.refusal = NotSixteenBits(QString::fromLatin1(line.number), choice);
        return choice;
    }
    if (const std::optional<int16_t> offset = SixteenBitOffset(stored))
        choice.offset = *offset;
    else
        choice.refusal = NotSixteenBits(QString::number(stored), choice);
    return choice;
}

AppliedOffset ApplyOpeningOffset(const StoreValues& store, const OpeningOffset& choice)
{
    // Tested before the zero check: a refused choice still has offset 0, and its message would be
    // lost there.
    if (!choice.refusal.isEmpty())
        return {0, std::nullopt, choice.refusal};
    if (choice.offset == 0)
        return {};
    // The whole store is checked before a value moves. If the lowest CT value is -32760, an offset
    // of -24 is refused, since only -8 is left below it.
    const std::optional<StoreRange> range = ApplyOffsetDifference(store, choice.offset);
    if (!range)
        return {0, std::nullopt, DoesNotFit(choice)};
    return {choice.offset, range, QString()};
}

}  // namespace lumivol
