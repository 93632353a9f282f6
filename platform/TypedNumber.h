#pragma once
// Reading a number that the user typed into a field: the one reading for every field
// of both programs. A typed number is written as fields show numbers: an optional
// sign, digits, and for a real number one decimal separator, which may be the user's
// locale's or a full stop, so that "60,5" and "60.5" are the same number under a
// German locale. Nothing else reads: no group separators ("1.000" is one in German,
// never a thousand), no exponent ("1e3" is no pixel size anyone typed on purpose), no
// infinity, no trailing characters. A field that refuses a text says why with the
// message of its kind and changes nothing.

#include <QLocale>
#include <QString>

#include <optional>

namespace platform {

// The finite real number `text` holds, blanks around it allowed; none for any other text.
std::optional<double> readTypedNumber(const QString& text, const QLocale& locale = QLocale());

// A field's reading: the number it takes, or the message that refuses the text.
template <typename T>
struct FieldReading {
    std::optional<T> value;
    QString refusal;
};

// A field for a whole number within [minimum, maximum]: a text that is no number, or
// a number with a decimal separator, is refused with typedIntegerMessage(), a whole
// number outside the bounds with integerRangeMessage().
FieldReading<long long> readIntegerField(const QString& text, long long minimum, long long maximum,
                                         const QLocale& locale = QLocale());
// A field for a real number within [minimum, maximum]: typedNumberMessage() or
// numberRangeMessage().
FieldReading<double> readNumberField(const QString& text, double minimum, double maximum,
                                     const QLocale& locale = QLocale());

// The whole number of a text that readIntegerField reads, whatever its size: beyond
// +-2^53 it saturates there, so that a field that clamps clamps it, never wraps it.
std::optional<long long> readTypedInteger(const QString& text, const QLocale& locale = QLocale());

// The text a field shows for a real number: fixed notation with as few digits as read
// back the same number, the user's decimal separator, no group separators.
QString typedNumberText(double value, const QLocale& locale = QLocale());

// Shows a field's refusal: the text, an exclamation icon and OK, no caption of its own.
void showFieldRefusal(const QString& refusal);

QString typedNumberMessage();   // "Please enter a number."
QString typedIntegerMessage();  // "Please enter an integer."
QString integerRangeMessage(long long minimum, long long maximum);  // "Please enter an integer between %1 and %2."
QString numberRangeMessage(double minimum, double maximum);         // "Please enter a number between %1 and %2."

}  // namespace platform
