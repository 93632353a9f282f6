/*
 * Checks the printf-style formatter and the numbered-insert formatter by comparing their output
 * with expected text. Number conversions are measured against snprintf at run time, while text,
 * mismatched arguments and inserts are measured against literals. Most tests are tables whose
 * actual texts are computed while the table is built; a loop then compares them, so one failing
 * row does not hide the others. The C locale is shared by the whole process, so the test that
 * changes it must set it back.
 */
#include "platform/TextFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using platform::formatInserts;
using platform::formatShownText;
using platform::formatText;

// Takes a single value, and snprintf would cut any result longer than 255 characters, so new cases
// must stay below that. The format must fit the type of the value exactly, as snprintf cannot
// check it.
template <typename T>
std::string cRuntime(const char* format, T value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The two format strings serve only as labels in the failure message, which is why some carry
// remarks such as "of -1". The formats really used are the ones passed to cRuntime and formatText,
// so a changed row needs both places edited.
struct NumberCase {
    const char* format;  // as the programs pass it, with the size prefixes they use (%I64d, %hu)
    const char* cFormat; // the same for this platform's C runtime
    std::string expected;
    QString actual;
};

// Every number conversion must give exactly the C runtime's text.
TEST(TextFormat, NumbersMatchTheCRuntime)
{
    // Rows with -1 check that the argument keeps its own size in hexadecimal: an int gives eight
    // digits, FFFFFFFF, and a long long sixteen. The text for a null pointer and for infinity
    // differs between C runtimes, so it too is taken from snprintf and not written out.
    const NumberCase cases[] = {
        {"%d", "%d", cRuntime("%d", -42), formatText("%d", -42)},
        {"%5d|", "%5d|", cRuntime("%5d|", 42), formatText("%5d|", 42)},
        {"%-5d|", "%-5d|", cRuntime("%-5d|", 42), formatText("%-5d|", 42)},
        {"%05d", "%05d", cRuntime("%05d", -42), formatText("%05d", -42)},
        {"%+d", "%+d", cRuntime("%+d", 7), formatText("%+d", 7)},
        {"% d", "% d", cRuntime("% d", 7), formatText("% d", 7)},
        {"%.3d", "%.3d", cRuntime("%.3d", 7), formatText("%.3d", 7)},
        {"%ld", "%ld", cRuntime("%ld", 123456789L), formatText("%ld", 123456789L)},
        {"%I64d", "%lld", cRuntime("%lld", -5000000000LL), formatText("%I64d", -5000000000LL)},
        {"%hu", "%u", cRuntime("%u", 65535u), formatText("%hu", static_cast<unsigned short>(65535))},
        {"%u", "%u", cRuntime("%u", 4000000000u), formatText("%u", 4000000000u)},
        {"%x", "%x", cRuntime("%x", 0xbeefu), formatText("%x", 0xbeefu)},
        {"%08X", "%08X", cRuntime("%08X", 0xBEEFu), formatText("%08X", 0xBEEFu)},
        {"%#x", "%#x", cRuntime("%#x", 255u), formatText("%#x", 255u)},
        {"%#o", "%#o", cRuntime("%#o", 8u), formatText("%#o", 8u)},
        {"%X of -1", "%X", cRuntime("%X", -1), formatText("%X", -1)},
        {"%llx of -1", "%llx", cRuntime("%llx", -1LL), formatText("%llx", -1LL)},
        {"%f", "%f", cRuntime("%f", 3.14159), formatText("%f", 3.14159)},
        {"%3.2f", "%3.2f", cRuntime("%3.2f", 0.5), formatText("%3.2f", 0.5)},
        {"%-10.4f|", "%-10.4f|", cRuntime("%-10.4f|", -2.5), formatText("%-10.4f|", -2.5)},
        {"%+.1e", "%+.1e", cRuntime("%+.1e", 12345.678), formatText("%+.1e", 12345.678)},
        {"%E", "%E", cRuntime("%E", 0.000123), formatText("%E", 0.000123)},
        {"%g", "%g", cRuntime("%g", 100000.0), formatText("%g", 100000.0)},
        {"%g", "%g", cRuntime("%g", 1e-5), formatText("%g", 1e-5)},
        {"%#G", "%#G", cRuntime("%#G", 2.0), formatText("%#G", 2.0)},
        {"%lf", "%f", cRuntime("%f", 1.0 / 3), formatText("%lf", 1.0 / 3)},
        {"%f of inf", "%f", cRuntime("%f", 1.0 / 0.0), formatText("%f", 1.0 / 0.0)},
        {"%F of inf", "%F", cRuntime("%F", -1.0 / 0.0), formatText("%F", -1.0 / 0.0)},
        {"%f float", "%f", cRuntime("%f", double(0.1f)), formatText("%f", 0.1f)},
        {"%p", "%p", cRuntime("%p", static_cast<void*>(nullptr)),
         formatText("%p", static_cast<const void*>(nullptr))},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(c.actual.toStdString(), c.expected) << c.format << " (C: " << c.cFormat << ")";
}

// Stored numbers must never take the user's decimal comma.
TEST(TextFormat, NumbersIgnoreTheProcessLocale)
{
    // setlocale returns null when the locale is not installed. The assertion then leaves the test
    // with the locale unchanged, so nothing has to be restored.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is needed";
    EXPECT_EQ(formatText("%3.2f|%g", 0.5, 1.25), QStringLiteral("0.50|1.25"));
    // Without this, snprintf in a later test of the same process would write a decimal comma and
    // the comparison with the C runtime would fail. The check above does not stop the test when it
    // fails, so this line is still reached.
    std::setlocale(LC_ALL, "C");
}

// A shown text takes the user's decimal separator in its real numbers only: the
// format's own full stops, integers and texts stay as they are.
TEST(TextFormat, ShownTextsWriteTheLocalesDecimalSeparatorInRealNumbersOnly)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // In the first row 4.96 rounds to 5.0 and is shown as 5,0, while the full stop in "Abst.="
    // stays. In the second, 1024 gets no group separator and the argument "a.b" keeps its stop.
    struct {
        QLocale locale;
        QString actual;
        QString expected;
    } cases[] = {
        {german, formatShownText(german, "Abst.=%3.1f mm (100%%)", 4.96), "Abst.=5,0 mm (100%)"},
        {german, formatShownText(german, "%d|%s|%e|%g", 1024, "a.b", 1.5, 0.25), "1024|a.b|1,500000e+00|0,25"},
        {QLocale::c(), formatShownText(QLocale::c(), "%3.1f|%G", 4.96, 0.5), "5.0|0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.locale.name().toStdString();
}

TEST(TextFormat, TextConversions)
{
    // The argument's own type decides how a text is read, not the size prefix: %S accepts a
    // std::string and %ls a QString. Width pads and precision cuts, so %6s puts three spaces
    // before "abc" and %.2s keeps "ab" of "abcdef".
    struct {
        QString actual;
        QString expected;
    } const cases[] = {
        {formatText("[%s]", QStringLiteral("Zahn")), QStringLiteral("[Zahn]")},
        {formatText("[%6s]", "abc"), QStringLiteral("[   abc]")},
        {formatText("[%-6s]", "abc"), QStringLiteral("[abc   ]")},
        {formatText("[%.2s]", "abcdef"), QStringLiteral("[ab]")},
        {formatText("[%S]", std::string("narrow")), QStringLiteral("[narrow]")},
        {formatText("[%ls]", QStringLiteral("\u00e4\u00f6\u00fc")), QStringLiteral("[\u00e4\u00f6\u00fc]")},
        {formatText("%c%c", 'A', QChar(0x00e9).unicode()), QStringLiteral("A\u00e9")},
        {formatText("[%3c]", 'x'), QStringLiteral("[  x]")},
        {formatText("100%%"), QStringLiteral("100%")},
        {formatText("%d %%", 42), QStringLiteral("42 %")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// A ready text goes in as an argument: its "%" signs are printed, never read.
TEST(TextFormat, PercentInsideAnArgumentIsPrintedAsIs)
{
    // If the result were scanned again, %s and %d would look for arguments and %n would vanish
    // from the text.
    const QString ready = QStringLiteral("50% done, %s %d %n");
    EXPECT_EQ(formatText("%s", ready), ready);
    EXPECT_EQ(formatText("<%s> %d", ready, 3), QStringLiteral("<50% done, %s %d %n> 3"));
}

TEST(TextFormat, MismatchedArgumentKindsReadNothingWrong)
{
    // The argument's real kind wins over the conversion letter, so a mismatch gives a defined
    // text. A real number given to %d loses its fraction, 2.9 becoming 2, and 1e300 stops at the
    // largest signed 64-bit value. The largest unsigned 64-bit value stays positive and does not
    // turn into -1. A missing argument prints nothing, and an unknown conversion is printed as
    // written without using up an argument: in "%y|%d" the 4 still goes to %d.
    struct {
        const char* what;
        QString actual;
        QString expected;
    } const cases[] = {
        {"number for %s", formatText("%s", 42), QStringLiteral("42")},
        {"negative for %s", formatText("%s", -7LL), QStringLiteral("-7")},
        {"real for %s", formatText("%s", 0.25), QStringLiteral("0.25")},
        {"text for %d", formatText("%d", "12"), QStringLiteral("0")},
        {"text for %f", formatText("%.1f", QStringLiteral("x")), QStringLiteral("0.0")},
        {"real for %d", formatText("%d", 2.9), QStringLiteral("2")},
        {"huge real for %d", formatText("%d", 1e300), QStringLiteral("9223372036854775807")},
        {"integer for %f", formatText("%.2f", 3), QStringLiteral("3.00")},
        {"unsigned above the signed range for %d", formatText("%d", 18446744073709551615ULL),
         QStringLiteral("18446744073709551615")},
        {"missing argument", formatText("a%db%sc"), QStringLiteral("abc")},
        {"missing second argument", formatText("%d-%d", 1), QStringLiteral("1-")},
        {"%n writes nothing", formatText("x%ny", 5), QStringLiteral("xy")},
        {"unknown conversion", formatText("%y|%d", 4), QStringLiteral("%y|4")},
        {"format ends in a spec", formatText("abc%-5"), QStringLiteral("abc%-5")},
        {"format ends in %", formatText("abc%"), QStringLiteral("abc%")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(TextFormat, StarTakesWidthAndPrecisionFromArguments)
{
    // Each star takes the next argument before the value itself is taken, width first and then
    // precision.
    EXPECT_EQ(formatText("[%*d]", 5, 42), QStringLiteral("[   42]"));
    // A negative width means left alignment in the absolute width, so -5 pads "42" with three
    // spaces on the right.
    EXPECT_EQ(formatText("[%*d]", -5, 42), QStringLiteral("[42   ]"));
    EXPECT_EQ(formatText("[%.*f]", 2, 3.14159), QStringLiteral("[3.14]"));
    EXPECT_EQ(formatText("[%*.*s]", 6, 2, "abcdef"), QStringLiteral("[    ab]"));
    // A negative precision counts as none.
    EXPECT_EQ(formatText("[%.*f]", -1, 0.5), QStringLiteral("[0.500000]"));
    // The star must continue from where %s stopped: "n" is used first, then 3 as the width, then 7
    // as the value, giving two spaces of padding after the literal one.
    EXPECT_EQ(formatText("%s %*d", "n", 3, 7), QStringLiteral("n   7"));
    // A wild width is bounded instead of asking for gigabytes.
    EXPECT_LE(formatText("%*d", 2000000000, 1).size(), 1 << 20);
}

TEST(TextFormat, MessageInserts)
{
    // Inserts count from 1 and may repeat or come in any order. Two digits are read as one number,
    // so %10 is the tenth insert and not the first followed by a zero. Here %n is a line break of
    // "\r\n", whereas formatText prints nothing for it. 2.25 lies exactly between two results and
    // rounds to the even digit, 2.2. A spec with no closing "!" is left as text after the insert,
    // so "%1!d" gives "5!d".
    struct {
        const char* what;
        QString actual;
        QString expected;
    } const cases[] = {
        {"system error text", formatInserts("%1!s! failed with error %2!d!: %3!s!", "CreateFile()", 3,
                                            QStringLiteral("The system cannot find the path specified.\r\n")),
         QStringLiteral("CreateFile() failed with error 3: The system cannot find the path specified.\r\n")},
        {"default spec is s", formatInserts("Failed loading file %1\n%2", "a.dcm", "why"),
         QStringLiteral("Failed loading file a.dcm\nwhy")},
        {"reordered and repeated", formatInserts("%2 %1 %2", "a", "b"), QStringLiteral("b a b")},
        {"printf spec", formatInserts("%1!04X! %2!5.1f!", 255, 2.25), QStringLiteral("00FF   2.2")},
        {"escapes", formatInserts("100%% %! %. x%ny"), QStringLiteral("100% ! . x\r\ny")},
        {"%0 ends the text", formatInserts("shown%0 dropped"), QStringLiteral("shown")},
        {"two-digit insert", formatInserts("%10", 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"), QStringLiteral("ten")},
        {"missing insert", formatInserts("[%3]", "a"), QStringLiteral("[]")},
        {"percent in an insert", formatInserts("%1", "5% %1 %2!d!"), QStringLiteral("5% %1 %2!d!")},
        {"unclosed spec", formatInserts("%1!d", 5), QStringLiteral("5!d")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

}  // namespace
