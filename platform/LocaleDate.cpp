#include "platform/LocaleDate.h"

#include <QDate>

#include <clocale>
#include <cstring>
#include <ctime>
#include <langinfo.h>

namespace platform {

namespace {

const char kInvariantPattern[] = "MM/dd/yyyy";

// The range of days that the system's date formatter accepts.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

bool isCLocale(const char* name)
{
    return !name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0
           || std::strncmp(name, "C.", 2) == 0;
}

// Literal text between conversions: a quote is doubled, and text that holds a
// letter (which Windows would read as a pattern letter) is put in quotes.
QString quotedLiteral(const QString& literal)
{
    QString doubled = literal;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    for (QChar c : literal) {
        if (c.isLetter() && c.unicode() < 128)
            return QLatin1Char('\'') + doubled + QLatin1Char('\'');
    }
    return doubled;
}

// The Windows pattern of one strftime conversion (empty for a conversion that has
// none, such as a time of day).
QString patternOfConversion(char conversion, bool unpadded)
{
    switch (conversion) {
    case 'd': return unpadded ? QStringLiteral("d") : QStringLiteral("dd");
    case 'e': return QStringLiteral("d");
    case 'm': return unpadded ? QStringLiteral("M") : QStringLiteral("MM");
    case 'y': return QStringLiteral("yy");
    case 'Y': return QStringLiteral("yyyy");
    case 'b': case 'h': return QStringLiteral("MMM");
    case 'B': return QStringLiteral("MMMM");
    case 'a': return QStringLiteral("ddd");
    case 'A': return QStringLiteral("dddd");
    case 'D': return QStringLiteral("MM/dd/yy");
    case 'F': return QStringLiteral("yyyy-MM-dd");
    default: return {};
    }
}

QString localeName(char conversion, const QDate& date)
{
    std::tm day{};
    day.tm_year = date.year() - 1900;
    day.tm_mon = date.month() - 1;
    day.tm_mday = date.day();
    day.tm_wday = date.dayOfWeek() % 7;
    const char format[] = {'%', conversion, '\0'};
    char text[128];
    const size_t length = std::strftime(text, sizeof text, format, &day);
    return QString::fromLocal8Bit(text, int(length));
}

QString numberField(int value, int digits)
{
    return QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

// One run of a pattern letter, e.g. "MM" or "yyyy".
QString formatField(QChar letter, int count, const QDate& date)
{
    switch (letter.unicode()) {
    case u'd':
        if (count >= 4) return localeName('A', date);
        if (count == 3) return localeName('a', date);
        return numberField(date.day(), count);
    case u'M':
        if (count >= 4) return localeName('B', date);
        if (count == 3) return localeName('b', date);
        return numberField(date.month(), count);
    case u'y':
        if (count <= 2) return numberField(date.year() % 100, count);
        return numberField(date.year(), 4);
    default:  // g, the era: none in the Gregorian calendar
        return {};
    }
}

// Reads the quoted text that starts at `i` (a quote); "''" inside it is a quote.
QString quotedText(const QString& pattern, int& i)
{
    QString text;
    ++i;
    while (i < pattern.size()) {
        if (pattern[i] != QLatin1Char('\'')) {
            text += pattern[i++];
        } else if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
            text += QLatin1Char('\'');
            i += 2;
        } else {
            ++i;
            break;
        }
    }
    return text;
}

QString formatPattern(const QString& pattern, const QDate& date)
{
    QString out;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'') && i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
            out += c;
            i += 2;
        } else if (c == QLatin1Char('\'')) {
            out += quotedText(pattern, i);
        } else if (QStringLiteral("dMyg").contains(c)) {
            int count = 1;
            while (i + count < pattern.size() && pattern[i + count] == c)
                ++count;
            out += formatField(c, count, date);
            i += count;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

QString windowsDatePattern(const QString& format)
{
    static const QString modifiers = QStringLiteral("-_0^#EO");
    QString pattern;
    QString literal;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%') || i + 1 >= format.size()) {
            literal += format[i];
            continue;
        }
        bool unpadded = false;
        ++i;
        while (i + 1 < format.size() && modifiers.contains(format[i])) {
            unpadded = unpadded || format[i] == QLatin1Char('-');
            ++i;
        }
        if (format[i] == QLatin1Char('%')) {
            literal += format[i];
            continue;
        }
        pattern += quotedLiteral(literal) + patternOfConversion(char(format[i].toLatin1()), unpadded);
        literal.clear();
    }
    return pattern + quotedLiteral(literal);
}

QString shortDatePattern(bool invariant)
{
    // The C locale's own "%m/%d/%y" would show two-digit years; the invariant
    // pattern is what Windows uses for its locale-neutral form.
    if (invariant || isCLocale(std::setlocale(LC_TIME, nullptr)))
        return QString::fromLatin1(kInvariantPattern);
    const QString pattern = windowsDatePattern(QString::fromLocal8Bit(nl_langinfo(D_FMT)));
    return pattern.isEmpty() ? QString::fromLatin1(kInvariantPattern) : pattern;
}

QString formatDatePattern(const QString& pattern, int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid() || year < kFirstYear || year > kLastYear)
        return {};
    return formatPattern(pattern, date);
}

QString formatShortDate(bool invariant, int year, int month, int day)
{
    return formatDatePattern(shortDatePattern(invariant), year, month, day);
}

}  // namespace platform
