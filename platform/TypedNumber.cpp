/*
 * Reads typed numbers in two stages: takeApart splits the text into sign, digits and separator or
 * rejects it, and the two readers then build a double or a long long from the parts. The field
 * functions put a bounds check on top and return either the value or a message, never both.
 * typedNumberText goes the other way and writes only what the readers accept, and the range
 * message for real numbers uses it for its bounds.
 */
#include "platform/TypedNumber.h"

#include "platform/MessageBoxService.h"

#include <cmath>

namespace platform {

namespace {

// Whole numbers beyond this are all "too large" to every field; doubles still hold
// each integer up to it exactly.
constexpr long long kSaturation = 1LL << 53;

// A typed number taken apart: its sign, the digits before and after the separator.
struct Notation {
    bool negative = false;
    QString whole;
    QString fraction;
    bool separator = false;
};

// Moves `at` only on a match. An empty prefix would match anywhere, so it is refused; a sign or
// separator is then never noted without a character behind it.
bool takePrefix(const QString& text, qsizetype& at, const QString& prefix)
{
    if (prefix.isEmpty() || !QStringView(text).mid(at).startsWith(prefix))
        return false;
    at += prefix.size();
    return true;
}

// Only 0 to 9 count. A locale's own digits stop the scan, and takeApart then rejects the text.
QString takeDigits(const QString& text, qsizetype& at)
{
    const qsizetype start = at;
    while (at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'))
        ++at;
    return text.mid(start, at - start);
}

// Under a German locale "60,5" gives whole "60" and fraction "5". "1.000,5" takes the dot as its
// one separator, stops at the comma and is rejected.
std::optional<Notation> takeApart(const QString& typed, const QLocale& locale)
{
    const QString text = typed.trimmed();
    qsizetype at = 0;
    Notation n;
    // The locale's minus may be a character other than the hyphen on the keyboard, so both are
    // tried. At most one sign is taken: in "+-5" the "-" is left over and the text is refused.
    if (takePrefix(text, at, locale.negativeSign()) || takePrefix(text, at, QStringLiteral("-")))
        n.negative = true;
    else if (!takePrefix(text, at, locale.positiveSign()))
        takePrefix(text, at, QStringLiteral("+"));
    n.whole = takeDigits(text, at);
    if (takePrefix(text, at, locale.decimalPoint()) || takePrefix(text, at, QStringLiteral("."))) {
        n.separator = true;
        n.fraction = takeDigits(text, at);
    }
    // Requires the whole text to be used up and at least one digit: ".5" and "5." pass, "-" and
    // "." do not.
    if (at != text.size() || (n.whole.isEmpty() && n.fraction.isEmpty()))
        return std::nullopt;
    return n;
}

}  // namespace

std::optional<double> readTypedNumber(const QString& text, const QLocale& locale)
{
    const std::optional<Notation> n = takeApart(text, locale);
    if (!n)
        return std::nullopt;
    // An empty side is filled with 0, so "-,5" becomes "-0.5" and "5." becomes "5.0" before the
    // "C" locale reads it.
    const QString plain = (n->negative ? QStringLiteral("-") : QString()) + (n->whole.isEmpty() ? "0" : n->whole)
                          + QStringLiteral(".") + (n->fraction.isEmpty() ? "0" : n->fraction);
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // Several hundred digits can exceed the range of a double; such a text counts as no number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> readTypedInteger(const QString& text, const QLocale& locale)
{
    const std::optional<Notation> n = takeApart(text, locale);
    // "5." is refused too, although nothing follows the separator.
    if (!n || n->separator)
        return std::nullopt;
    long long value = 0;
    // Clamping at each digit keeps value at or below 2^53, so ten times that plus 9 stays far
    // inside a long long however many digits follow.
    for (const QChar digit : n->whole)
        value = std::min(value * 10 + (digit.unicode() - '0'), kSaturation);
    return n->negative ? -value : value;
}

// Both bounds are allowed values. Because the reader saturates, a 30-digit number still counts as
// a number and gets the range message when maximum is below 2^53.
FieldReading<long long> readIntegerField(const QString& text, long long minimum, long long maximum,
                                         const QLocale& locale)
{
    const std::optional<long long> value = readTypedInteger(text, locale);
    if (!value)
        return {std::nullopt, typedIntegerMessage()};
    if (*value < minimum || *value > maximum)
        return {std::nullopt, integerRangeMessage(minimum, maximum)};
    return {value, QString()};
}

FieldReading<double> readNumberField(const QString& text, double minimum, double maximum, const QLocale& locale)
{
    const std::optional<double> value = readTypedNumber(text, locale);
    if (!value)
        return {std::nullopt, typedNumberMessage()};
    // The reader returns finite values only, so NaN cannot slip past these comparisons.
    if (*value < minimum || *value > maximum)
        return {std::nullopt, numberRangeMessage(minimum, maximum)};
    return {value, QString()};
}

// Written in the "C" locale and given the user's decimal separator: digits and sign
// that every locale's field reads back.
QString typedNumberText(double value, const QLocale& locale)
{
    // Fixed notation, because readTypedNumber accepts no exponent: 1e21 is written out with all
    // its zeros.
    QString text = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

void showFieldRefusal(const QString& refusal)
{
    messageBoxes().show(refusal, QString(), kMbOk | kMbIconExclamation);
}

QString typedNumberMessage()
{
    return QStringLiteral("Please enter a number.");
}

QString typedIntegerMessage()
{
    return QStringLiteral("Please enter an integer.");
}

QString integerRangeMessage(long long minimum, long long maximum)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(minimum).arg(maximum);
}

QString numberRangeMessage(double minimum, double maximum)
{
    // The bounds appear as a field would show them: 0.5 reads "0,5" when the default locale is
    // German.
    return QStringLiteral("Please enter a number between %1 and %2.").arg(typedNumberText(minimum), typedNumberText(maximum));
}

}  // namespace platform
