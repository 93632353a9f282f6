#include "lumivol/tools/MeasurementTexts.h"

#include <QRegularExpression>

namespace lumivol {

namespace {

// Where the first conversion of a printf format stands; an empty match when it has none.
struct Conversion {
    qsizetype start = -1;
    qsizetype length = 0;
};

Conversion FirstConversion(const QString& format)
{
    static const QRegularExpression spec(
        QStringLiteral("%[-+ #0]*(?:\\*|\\d+)?(?:\\.(?:\\*|\\d+))?(?:hh|h|ll|l|L|I64|I32|I)?[diouxXeEfFgGcsSp]"));
    for (qsizetype i = format.indexOf(QLatin1Char('%')); i >= 0; i = format.indexOf(QLatin1Char('%'), i)) {
        if (format.mid(i, 2) == QLatin1String("%%")) {
            i += 2;
            continue;
        }
        const QRegularExpressionMatch m = spec.match(format, i, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch())
            return {i, m.capturedLength()};
        ++i;
    }
    return {};
}

}  // namespace

QString FormatShownNumber(const QString& format, const platform::FormatArg& value, const QLocale& locale)
{
    const Conversion c = FirstConversion(format);
    if (c.start < 0)
        return platform::formatText(format);
    QString number = platform::formatTextList(format.mid(c.start, c.length), {value});
    number.replace(QLatin1Char('.'), locale.decimalPoint());
    return platform::formatText(format.left(c.start)) + number
        + platform::formatText(format.mid(c.start + c.length));
}

QStringList RoiStatisticsTexts(const RoiStatistics& s, const QStringList& formats, const QLocale& locale)
{
    const platform::FormatArg values[] = {s.mean, s.sd, s.minimum, s.maximum, s.area};
    QStringList lines;
    for (int i = 0; i < 5; ++i)
        lines << FormatShownNumber(formats.value(i), values[i], locale);
    return lines;
}

QString DistanceText(const QString& format, double millimetres, const QLocale& locale)
{
    return FormatShownNumber(format, millimetres, locale);
}

}  // namespace lumivol
