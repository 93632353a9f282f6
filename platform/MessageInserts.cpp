// The inserts of the system's message formatter: "%1!s! failed with error %2!d!".

#include "platform/TextFormat.h"

namespace platform {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads the insert number (1 to 99) that starts at `i`.
int insertNumber(const QString& format, int& i)
{
    int number = format[i++].unicode() - '0';
    if (i < format.size() && isAsciiDigit(format[i]))
        number = number * 10 + (format[i++].unicode() - '0');
    return number;
}

// Reads an optional "!printf-spec!" after an insert number; "s" when there is none.
QString insertSpec(const QString& format, int& i)
{
    if (i >= format.size() || format[i] != QLatin1Char('!'))
        return QStringLiteral("s");
    const int close = format.indexOf(QLatin1Char('!'), i + 1);
    if (close < 0)
        return QStringLiteral("s");
    const QString spec = format.mid(i + 1, close - i - 1);
    i = close + 1;
    return spec.isEmpty() ? QStringLiteral("s") : spec;
}

// One insert: its format spec formats the insert's own argument; a "*" in it takes its
// value from this insert and the value from the inserts after it.
QString formatInsert(int number, const QString& spec, const FormatArg* begin, const FormatArg* end)
{
    if (number < 1 || number > end - begin)
        return {};
    return formatTextRange(QLatin1Char('%') + spec, begin + (number - 1), end);
}

QString escapeText(QChar c)
{
    switch (c.unicode()) {
    case u'n':
        return QStringLiteral("\r\n");
    case u'r':
        return QStringLiteral("\r");
    case u't':
        return QStringLiteral("\t");
    default:  // "%%", "%!", "%." and "% " stand for the character itself
        return QString(c);
    }
}

}  // namespace

QString formatInsertsRange(const QString& format, const FormatArg* begin, const FormatArg* end)
{
    QString out;
    int i = 0;
    while (i < format.size()) {
        const QChar c = format[i++];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i >= format.size())
            break;
        const QChar next = format[i];
        if (next == QLatin1Char('0'))
            break;
        if (isAsciiDigit(next)) {
            const int number = insertNumber(format, i);
            out += formatInsert(number, insertSpec(format, i), begin, end);
            continue;
        }
        out += escapeText(next);
        ++i;
    }
    return out;
}

QString formatInsertsList(const QString& format, std::initializer_list<FormatArg> args)
{
    return formatInsertsRange(format, args.begin(), args.end());
}

}  // namespace platform
