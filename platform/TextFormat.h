#pragma once
// Type-safe printf-style formatting into UTF-16 text.
//
// formatText("%s has %d slices", name, count): the format follows the C runtime's
// printf (flags, width, precision, "*", the h/l/ll/I64 size prefixes, d i u x X o c s
// S f e E g G p and %%), but each argument carries its own type, so a mismatch never
// reads the wrong thing: a number for %s prints as its decimal text, a text for %d
// prints 0, a missing argument prints nothing. A ready text is always passed as an
// argument of "%s", never as the format, so a "%" inside it is printed as it is.
// Numbers always use the "C" locale ("." as decimal point), whatever the process
// locale, since texts are also stored; formatShownText writes a text that is only
// shown, with the decimal separator of the user's locale (no group separators, as
// printf writes them).
// A negative argument for %u, %x, %X or %o is taken modulo 2^32 when its own type
// is at most 32 bits wide (as the C runtime does), else modulo 2^64; %n writes
// nothing and prints nothing.
//
// formatInserts("%1!s! failed with error %2!d!: %3!s!", ...): the inserts of the
// system's message formatter: %1 to %99 with an optional !printf-spec!, %% for "%",
// %n for a line break, %0 ends the text.

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace platform {

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text, Pointer };

    FormatArg(int v) : m_kind(Kind::Signed), m_signed(v) {}
    FormatArg(long v) : m_kind(Kind::Signed), m_signed(v), m_bytes(sizeof(long)) {}
    FormatArg(long long v) : m_kind(Kind::Signed), m_signed(v), m_bytes(sizeof(long long)) {}
    FormatArg(short v) : m_kind(Kind::Signed), m_signed(v) {}
    FormatArg(unsigned v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(unsigned long v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(unsigned long long v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(unsigned short v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(char v) : m_kind(Kind::Signed), m_signed(v) {}
    FormatArg(signed char v) : m_kind(Kind::Signed), m_signed(v) {}
    FormatArg(unsigned char v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(bool v) : m_kind(Kind::Signed), m_signed(v ? 1 : 0) {}
    FormatArg(double v) : m_kind(Kind::Real), m_real(v) {}
    FormatArg(float v) : m_kind(Kind::Real), m_real(v) {}
    FormatArg(const QString& v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(const char* v) : m_kind(Kind::Text), m_text(QString::fromUtf8(v ? v : "")) {}
    FormatArg(const std::string& v) : m_kind(Kind::Text), m_text(QString::fromStdString(v)) {}
    FormatArg(const QByteArray& v) : m_kind(Kind::Text), m_text(QString::fromUtf8(v)) {}
    FormatArg(const char16_t* v) : m_kind(Kind::Text), m_text(QString::fromUtf16(v)) {}
    FormatArg(const void* v) : m_kind(Kind::Pointer), m_unsigned(reinterpret_cast<std::uintptr_t>(v)) {}

    Kind kind() const { return m_kind; }
    // The value as the conversions read it: a real number is truncated (saturating),
    // a text is 0 for a number conversion, a number's text is its decimal form.
    long long toSigned() const;
    unsigned long long toUnsigned() const;
    double toReal() const;
    QString toText() const;

private:
    Kind m_kind;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_real = 0;
    QString m_text;
    // Width of a signed argument's own type, for the unsigned conversions.
    unsigned m_bytes = 4;
};

QString formatTextList(const QString& format, std::initializer_list<FormatArg> args);
QString formatInsertsList(const QString& format, std::initializer_list<FormatArg> args);
// The same over an array of arguments [begin, end).
QString formatTextRange(const QString& format, const FormatArg* begin, const FormatArg* end);
// As formatTextList, with the real conversions (f F e E g G) writing `locale`'s decimal separator.
QString formatShownTextList(const QLocale& locale, const QString& format, std::initializer_list<FormatArg> args);
QString formatInsertsRange(const QString& format, const FormatArg* begin, const FormatArg* end);

template <typename... Args>
QString formatText(const QString& format, const Args&... args)
{
    return formatTextList(format, {FormatArg(args)...});
}

template <typename... Args>
QString formatShownText(const QLocale& locale, const QString& format, const Args&... args)
{
    return formatShownTextList(locale, format, {FormatArg(args)...});
}

template <typename... Args>
QString formatInserts(const QString& format, const Args&... args)
{
    return formatInsertsList(format, {FormatArg(args)...});
}

}  // namespace platform
