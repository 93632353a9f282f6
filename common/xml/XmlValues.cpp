/*
 * Turns element text into numbers and booleans without reporting errors: text that cannot be read
 * gives 0 or false.
 */
#include "common/xml/XmlValues.h"

#include <limits>

namespace common {

namespace {

constexpr qint64 kDigitsLimit = qint64(1) << 40;  // past every 32-bit value; keeps the sum in range

}  // namespace

qint32 XmlTextToInt(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || (text[i].unicode() >= 9 && text[i].unicode() <= 13)))
        ++i;
    bool negative = false;
    bool hasSign = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        hasSign = true;
        ++i;
    }
    qint64 value = 0;
    // The cap is applied after each digit, so value * 10 cannot overflow however long the text is.
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = qMin(value * 10 + (text[i].unicode() - u'0'), kDigitsLimit);
    // A plain 2147483648 wraps to the 32-bit minimum here. With a sign the text goes on to the
    // clamp, so "+4294967295" gives 2147483647.
    if (!hasSign && value <= qint64(std::numeric_limits<quint32>::max()))
        return static_cast<qint32>(static_cast<quint32>(value));
    if (negative)
        value = -value;
    return static_cast<qint32>(
        qBound(qint64(std::numeric_limits<qint32>::min()), value, qint64(std::numeric_limits<qint32>::max())));
}

bool XmlTextToBool(const QString& text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace common
