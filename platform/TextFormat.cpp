/*
 * Walks a printf-style format from left to right, copying plain text and replacing each conversion
 * with the text of its argument. One ArgCursor is shared by parseSpec, which takes the values for
 * "*", and convert, which takes the value to print, so the order of these two calls decides which
 * argument lands where. Numbers are printed by snprintf through a narrow spec rebuilt to suit the
 * value's real C++ type; texts and characters are cut and padded here as UTF-16. The public
 * functions differ only in how they receive the arguments and in the decimal point they pass on.
 */
#include "platform/TextFormat.h"

#include "platform/CLocaleScope.h"

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace platform {

namespace {

// Widths and precisions beyond this are taken as this: no real format needs more,
// and a wild "*" argument must not ask for gigabytes of padding.
constexpr int kMaxField = 1 << 20;

// Both powers of two are exact as doubles. The largest long long is not: it would round up to
// 2^63, so the range checks compare with these instead.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

// Casting NaN or an out-of-range double to an integer is undefined in C++, so those cases are
// settled before the cast. 2.9 gives 2, -2.9 gives -2, and 1e300 gives the largest long long.
long long truncateReal(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= kTwoPow63)
        return std::numeric_limits<long long>::max();
    // Strictly less, because -2^63 itself still fits.
    if (value < -kTwoPow63)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

// Values from 2^63 up to 2^64 are cast directly, as they do not fit the signed type. All others go
// through truncateReal: NaN fails both comparisons and ends as 0, and -1.5 becomes -1 and then
// wraps to 2^64 - 1.
unsigned long long truncateRealUnsigned(double value)
{
    if (value >= kTwoPow64)
        return std::numeric_limits<unsigned long long>::max();
    if (value >= kTwoPow63)
        return static_cast<unsigned long long>(value);
    return static_cast<unsigned long long>(truncateReal(value));
}

// One printf conversion of one value, always in the "C" locale.
template <typename T>
QString cFormat(const std::string& spec, T value)
{
    // Stays alive across both snprintf calls, so the length measured by the first holds for the
    // second.
    CLocaleScope cLocale;
    char small[128];
    // The spec is built at run time, so the compiler cannot check it: its length prefix must match
    // T. The result is the full length without the terminating zero, even when the buffer was too
    // small; 127 characters fit, 128 need the second pass.
    const int length = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (length < 0)
        return {};
    if (length < int(sizeof small))
        return QString::fromLatin1(small, length);
    std::string big(size_t(length) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    return QString::fromLatin1(big.data(), length);
}

// Hands out the arguments in order, each one once. It only borrows the array, which must outlive
// it.
class ArgCursor {
public:
    ArgCursor(const FormatArg* begin, const FormatArg* end) : m_next(begin), m_end(end) {}
    // The next argument; null when there is none left.
    const FormatArg* take() { return m_next == m_end ? nullptr : m_next++; }

private:
    const FormatArg* m_next;
    const FormatArg* m_end;
};

// One parsed conversion. -1 stands for an absent width or precision because 0 has a meaning of its
// own: "%.0f" asks for no decimals, while "%f" gets the default six.
struct ConversionSpec {
    std::string flags;   // any of "-+ #0"
    int width = -1;      // -1: none
    int precision = -1;  // -1: none
    QChar conversion;    // null when the format ends inside the conversion
    int end = 0;         // index just after the conversion
};

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The symmetric bound also lets parseSpec negate a negative width without overflow.
int clampField(long long value)
{
    return int(std::max<long long>(-kMaxField, std::min<long long>(kMaxField, value)));
}

// Clamps after each digit, so the product never overflows, yet still consumes all the digits:
// "99999999" gives 1048576 and leaves i behind the last 9. Without a digit the result is 0, so
// "%.f" has precision 0.
int parseNumber(const QString& format, int& i)
{
    long long value = 0;
    while (i < format.size() && isAsciiDigit(format[i])) {
        value = std::min<long long>(kMaxField, value * 10 + (format[i].unicode() - '0'));
        ++i;
    }
    return int(value);
}

// A missing argument or a text counts as 0.
int starArgument(ArgCursor& args)
{
    const FormatArg* arg = args.take();
    return arg ? clampField(arg->toSigned()) : 0;
}

// Size prefixes are dropped, since the argument knows its own type. "I64" and "I32" are tested
// before the single letters; otherwise "%I64d" would lose only the "I" and take "6" as its
// conversion.
int skipSizePrefix(const QString& format, int i)
{
    static const QString singles = QStringLiteral("hlLqjztwI");
    while (i < format.size()) {
        const QStringView rest = QStringView(format).mid(i);
        if (rest.startsWith(QLatin1String("I64")) || rest.startsWith(QLatin1String("I32")))
            i += 3;
        else if (singles.contains(format[i]))
            ++i;
        else
            break;
    }
    return i;
}

// Parses the conversion that starts just after a "%"; a "*" takes its value from the
// arguments, a negative width meaning left alignment and a negative precision none.
ConversionSpec parseSpec(const QString& format, int i, ArgCursor& args)
{
    static const QString flagChars = QStringLiteral("-+ #0");
    ConversionSpec spec;
    while (i < format.size() && flagChars.contains(format[i]))
        spec.flags += char(format[i++].unicode());
    if (i < format.size() && format[i] == QLatin1Char('*')) {
        ++i;
        spec.width = starArgument(args);
        // "%*d" with -8 is handled as "%-8d".
        if (spec.width < 0) {
            spec.flags += '-';
            spec.width = -spec.width;
        }
    } else if (i < format.size() && isAsciiDigit(format[i])) {
        spec.width = parseNumber(format, i);
    }
    if (i < format.size() && format[i] == QLatin1Char('.')) {
        ++i;
        if (i < format.size() && format[i] == QLatin1Char('*')) {
            ++i;
            // A negative value such as -5 becomes -1, so narrowSpec leaves the precision out.
            spec.precision = std::max(-1, starArgument(args));
        } else {
            spec.precision = parseNumber(format, i);
        }
    }
    i = skipSizePrefix(format, i);
    // For a format ending in "%5" there is no character left: the conversion stays null and end is
    // the size of the format, which makes convert print "%5" as written.
    if (i < format.size())
        spec.conversion = format[i++];
    spec.end = i;
    return spec;
}

// Flags "-", width 8, precision 2, length "ll" and conversion 'd' give "%-8.2lld". The caller
// picks the length to fit the value it passes to cFormat.
std::string narrowSpec(const ConversionSpec& spec, const char* length, char conversion)
{
    std::string text = "%" + spec.flags;
    if (spec.width >= 0)
        text += std::to_string(spec.width);
    if (spec.precision >= 0)
        text += "." + std::to_string(spec.precision);
    return text + length + conversion;
}

// Counts UTF-16 units, so a character above 0xFFFF uses up two. An absent width of -1 is below
// every size and adds nothing. The fill is always spaces, even with the "0" flag.
QString padded(const QString& text, const ConversionSpec& spec)
{
    if (spec.width <= text.size())
        return text;
    const QString fill(spec.width - text.size(), QLatin1Char(' '));
    return spec.flags.find('-') != std::string::npos ? text + fill : fill + text;
}

// 18446744073709551615 under %d therefore prints in full and not as -1. Up to 2^63 - 1 both paths
// would print the same digits.
QString convertSigned(const ConversionSpec& spec, const FormatArg& arg)
{
    // An unsigned value above the signed range keeps its value rather than wrapping.
    if (arg.kind() == FormatArg::Kind::Unsigned
        && arg.toUnsigned() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return cFormat(narrowSpec(spec, "ll", 'u'), arg.toUnsigned());
    return cFormat(narrowSpec(spec, "ll", 'd'), arg.toSigned());
}

// The precision cuts before the width pads: "%5.3s" with "hello" gives "  hel". A number is cut in
// the same way, so 12345 under "%.3s" prints 123.
QString convertText(const ConversionSpec& spec, const FormatArg& arg)
{
    QString text = arg.toText();
    if (spec.precision >= 0 && spec.precision < text.size())
        text.truncate(spec.precision);
    return padded(text, spec);
}

// A text gives its first UTF-16 unit, a number the character with that code: 65 gives "A", and a
// code above 0xFFFF gives a surrogate pair. Codes above 0x10FFFF, which include an int of -1 read
// as 4294967295, leave only the padding.
QString convertChar(const ConversionSpec& spec, const FormatArg& arg)
{
    QString text;
    if (arg.kind() == FormatArg::Kind::Text) {
        text = arg.toText().left(1);
    } else {
        // A zero ends a C string, so it prints nothing.
        const unsigned long long code = arg.toUnsigned();
        const char32_t point = char32_t(code);
        if (code > 0 && code <= 0xFFFF)
            text = QChar(char16_t(code));
        else if (code > 0xFFFF && code <= 0x10FFFF)
            text = QString::fromUcs4(&point, 1);
    }
    return padded(text, spec);
}

// %p needs a real void pointer in the variable argument list, so the value is turned back into
// one. A text argument counts as address 0.
QString convertPointer(const ConversionSpec& spec, const FormatArg& arg)
{
    const auto address = static_cast<std::uintptr_t>(arg.toUnsigned());
    return cFormat(narrowSpec(spec, "", 'p'), reinterpret_cast<const void*>(address));
}

// The separator is swapped after snprintf has padded, so a one-character separator keeps the
// width: 1.5 under "%6.2f" with "," gives "  1,50". In the "C" locale the output has no group
// separators, so the only dot is the decimal point.
QString convertReal(const ConversionSpec& spec, const FormatArg& arg, const QString& decimalPoint)
{
    QString text = cFormat(narrowSpec(spec, "", char(spec.conversion.unicode())), arg.toReal());
    if (decimalPoint != QLatin1String("."))
        text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

// The text of one conversion; `raw` is the conversion as written, printed unchanged
// when the conversion is unknown or the format ends inside it. Real numbers are
// written with `decimalPoint`.
QString convert(const ConversionSpec& spec, const QString& raw, ArgCursor& args, const QString& decimalPoint)
{
    const char16_t c = spec.conversion.unicode();
    if (c == 0)
        return raw;
    // "%%" and unknown conversions return before take(), so they use up no argument and the later
    // conversions keep theirs. A "*" inside them has already taken its value in parseSpec.
    if (c == u'%')
        return QStringLiteral("%");
    static const QString known = QStringLiteral("diuxXofFeEgGsScCpn");
    if (!known.contains(spec.conversion))
        return raw;
    const FormatArg* arg = args.take();
    // The width is ignored here: a missing argument does not even leave padding.
    if (!arg)
        return {};
    switch (c) {
    case u'd': case u'i':
        return convertSigned(spec, *arg);
    case u'u': case u'x': case u'X': case u'o':
        return cFormat(narrowSpec(spec, "ll", char(c)), arg->toUnsigned());
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G':
        return convertReal(spec, *arg, decimalPoint);
    case u's': case u'S':
        return convertText(spec, *arg);
    case u'c': case u'C':
        return convertChar(spec, *arg);
    case u'p':
        return convertPointer(spec, *arg);
    default:  // 'n': the argument is used up, nothing is written anywhere
        return {};
    }
}

}  // namespace

// An unsigned value above the signed range wraps here; convertSigned catches that case before
// calling. A text gives 0.
long long FormatArg::toSigned() const
{
    switch (m_kind) {
    case Kind::Signed:
        return m_signed;
    case Kind::Unsigned:
    case Kind::Pointer:
        return static_cast<long long>(m_unsigned);
    case Kind::Real:
        return truncateReal(m_real);
    case Kind::Text:
        break;
    }
    return 0;
}

// An int of -1 gives 4294967295 (ffffffff under %x), while a long long of -1 gives
// 18446744073709551615. m_bytes makes the difference, as both are stored in the same 64-bit field.
unsigned long long FormatArg::toUnsigned() const
{
    switch (m_kind) {
    case Kind::Signed:
        // As the C runtime reads a negative int for %x: modulo 2^32.
        return m_bytes <= 4 ? static_cast<std::uint32_t>(m_signed) : static_cast<unsigned long long>(m_signed);
    case Kind::Unsigned:
    case Kind::Pointer:
        return m_unsigned;
    case Kind::Real:
        return truncateRealUnsigned(m_real);
    case Kind::Text:
        break;
    }
    return 0;
}

// Integers beyond 2^53 may be rounded to the nearest double. Texts and pointers give 0.
double FormatArg::toReal() const
{
    switch (m_kind) {
    case Kind::Signed:
        return double(m_signed);
    case Kind::Unsigned:
        return double(m_unsigned);
    case Kind::Real:
        return m_real;
    case Kind::Text:
    case Kind::Pointer:
        break;
    }
    return 0;
}

QString FormatArg::toText() const
{
    switch (m_kind) {
    case Kind::Signed:
        return QString::number(m_signed);
    case Kind::Unsigned:
        return QString::number(m_unsigned);
    case Kind::Real:
        // The fewest digits that read back as the same double, so 0.1 prints as 0.1.
        // QString::number ignores the locale, which keeps the dot.
        return QString::number(m_real, 'g', QLocale::FloatingPointShortest);
    case Kind::Pointer:
        return cFormat("%p", reinterpret_cast<const void*>(static_cast<std::uintptr_t>(m_unsigned)));
    case Kind::Text:
        break;
    }
    return m_text;
}

namespace {

// For "a%5dz" the first pass finds the percent at 1 and copies "a"; parseSpec starts at 2 and
// stops at 4, the conversion as written is "%5d", and the next pass copies "z".
QString formatWithDecimalPoint(const QString& format, const FormatArg* begin, const FormatArg* end,
                               const QString& decimalPoint)
{
    QString out;
    out.reserve(format.size() + 16);
    ArgCursor args(begin, end);
    int i = 0;
    while (i < format.size()) {
        const int percent = format.indexOf(QLatin1Char('%'), i);
        if (percent < 0) {
            out += QStringView(format).mid(i);
            break;
        }
        out += QStringView(format).mid(i, percent - i);
        // Must be a statement of its own before convert, because the values for "*" stand ahead of
        // the value to print in the argument list.
        const ConversionSpec spec = parseSpec(format, percent + 1, args);
        out += convert(spec, format.mid(percent, spec.end - percent), args, decimalPoint);
        // The end lies at least one past the percent, even for a lone "%" at the end of the
        // format, so the loop always moves on.
        i = spec.end;
    }
    return out;
}

}  // namespace

QString formatTextRange(const QString& format, const FormatArg* begin, const FormatArg* end)
{
    return formatWithDecimalPoint(format, begin, end, QStringLiteral("."));
}

// Only the separator is taken from the locale; the digits and the sign stay those of the "C"
// locale.
QString formatShownTextList(const QLocale& locale, const QString& format, std::initializer_list<FormatArg> args)
{
    return formatWithDecimalPoint(format, args.begin(), args.end(), locale.decimalPoint());
}

QString formatTextList(const QString& format, std::initializer_list<FormatArg> args)
{
    return formatTextRange(format, args.begin(), args.end());
}

}  // namespace platform
