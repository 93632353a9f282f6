#include "platform/TypedNumber.h"

#include <cmath>

namespace platform {

namespace {

// Group separators are refused: "1.000" would be a thousand in German and one with a
// full stop, and shown numbers never carry them.
std::optional<double> readIn(QLocale locale, const QString& text)
{
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> readTypedNumber(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (const std::optional<double> value = readIn(locale, trimmed))
        return value;
    return readIn(QLocale::c(), trimmed);
}

QString typedNumberMessage()
{
    return QStringLiteral("Please enter a number.");
}

}  // namespace platform
