// A typed number: the user's notation and the full stop read, anything else is none;
// a field refuses what it cannot take with the message of its kind.

#include "platform/TextFormat.h"
#include "platform/TypedNumber.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::readTypedNumber;

constexpr const char* kLocales[] = {"C", "en_US.UTF-8", "de_DE.UTF-8"};

TEST(TypedNumber, TheUsersNotationAndTheFullStopReadAndNothingElse)
{
    struct Case {
        const char* text;
        // What each of kLocales reads.
        std::optional<double> c, english, german;
    };
    const std::nullopt_t none = std::nullopt;
    const std::string beyondDouble(400, '9');
    const Case cases[] = {
        {"60.5", 60.5, 60.5, 60.5},
        {"60,5", none, none, 60.5},
        {" -0,25 ", none, none, -0.25},
        {"\t0.390625\n", 0.390625, 0.390625, 0.390625},
        {"100", 100.0, 100.0, 100.0},
        {".5", 0.5, 0.5, 0.5},
        {"+7.", 7.0, 7.0, 7.0},
        // Fields never show an exponent: "1e3" typed for a pixel size is a slip.
        {"1e2", none, none, none},
        {"1E-3", none, none, none},
        // A group separator is no decimal separator: refused, never a thousand.
        {"1,000", none, none, 1.0},
        {"1.000", 1.0, 1.0, 1.0},
        {"1.000,5", none, none, none},
        {"1,000.5", none, none, none},
        {"60.5%", none, none, none},
        {"60,5,1", none, none, none},
        {"abc", none, none, none},
        {"", none, none, none},
        {"-", none, none, none},
        {"- 5", none, none, none},
        {"+-5", none, none, none},
        {"0x10", none, none, none},
        {",", none, none, none},
        {"inf", none, none, none},
        {"nan", none, none, none},
        {"1e999", none, none, none},
        {beyondDouble.c_str(), none, none, none},
    };
    for (const Case& c : cases) {
        const std::optional<double> expected[] = {c.c, c.english, c.german};
        for (size_t l = 0; l < std::size(kLocales); ++l)
            EXPECT_EQ(readTypedNumber(c.text, QLocale(kLocales[l])), expected[l])
                << '"' << c.text << "\" in " << kLocales[l];
    }
}

// What a field shows is what it reads back, in the user's locale as the program takes
// it from the environment.
TEST(TypedNumber, ShownNumbersReadBackInTheUsersLocale)
{
    for (const char* name : kLocales) {
        testsupport::UserLocaleScope locale(name);
        ASSERT_TRUE(locale.active()) << name << " is needed";
        for (const double value : {60.5, 0.75, -12.25, 1234.5})
            for (const char* format : {"%3.2f", "%.15g", "%g"}) {
                const QString shown = platform::formatShownText(QLocale(), format, value);
                EXPECT_EQ(readTypedNumber(shown), value) << name << ' ' << format << ": " << shown.toStdString();
            }
    }
}

// A field that asks for a whole number takes neither a fraction nor a group separator:
// "1.000" is no thousand. Out of bounds gives the range in the message; a number too
// large for any type still says so, never wraps.
TEST(TypedNumber, FieldsRefuseWithTheMessageOfTheirKind)
{
    const QString integer = "Please enter an integer.";
    const QString number = "Please enter a number.";
    struct Case {
        const char* locale;
        const char* text;
        bool wholeNumber;  // an integer field, else a real one
        double minimum, maximum;
        std::optional<double> read;
        QString refusal;
    };
    const std::nullopt_t none = std::nullopt;
    const Case cases[] = {
        {"de_DE.UTF-8", "-24", true, -32768, 32767, -24.0, ""},
        {"de_DE.UTF-8", " +12 ", true, -32768, 32767, 12.0, ""},
        {"de_DE.UTF-8", "1.000", true, -32768, 32767, none, integer},
        {"de_DE.UTF-8", "1,5", true, -32768, 32767, none, integer},
        {"en_US.UTF-8", "1,000", true, -32768, 32767, none, integer},
        {"C", "12.0", true, -32768, 32767, none, integer},
        {"C", "many", true, -32768, 32767, none, integer},
        {"C", "", true, -32768, 32767, none, integer},
        {"C", "99999", true, -32768, 32767, none, "Please enter an integer between -32768 and 32767."},
        {"C", "-40000", true, -32768, 32767, none, "Please enter an integer between -32768 and 32767."},
        {"C", "99999999999999999999999", true, 1, 65535, none, "Please enter an integer between 1 and 65535."},
        {"C", "1e3", false, 0, 100, none, number},
        {"C", "-5", false, 0, 100, none, "Please enter a number between 0 and 100."},
        {"C", "100.5", false, 0, 100, none, "Please enter a number between 0 and 100."},
        {"de_DE.UTF-8", "100,5", false, 0.5, 100, none, "Please enter a number between 0,5 and 100."},
        {"de_DE.UTF-8", "99,5", false, 0, 100, 99.5, ""},
        {"en_US.UTF-8", "0", false, 0, 100, 0.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << ": \"" << c.text << '"');
        testsupport::UserLocaleScope locale(c.locale);
        ASSERT_TRUE(locale.active()) << c.locale << " is needed";
        std::optional<double> read;
        QString refusal;
        if (c.wholeNumber) {
            const auto field = platform::readIntegerField(c.text, (long long)c.minimum, (long long)c.maximum);
            read = field.value ? std::optional<double>(double(*field.value)) : std::nullopt;
            refusal = field.refusal;
        } else {
            const auto field = platform::readNumberField(c.text, c.minimum, c.maximum);
            read = field.value;
            refusal = field.refusal;
        }
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(refusal, c.refusal);
    }
    EXPECT_EQ(platform::readTypedInteger(QString(30, QLatin1Char('9'))), 1LL << 53) << "saturates";
    EXPECT_EQ(platform::readTypedInteger("-" + QString(30, QLatin1Char('9'))), -(1LL << 53));
}

// The text a field shows for a number reads back as that number, without an exponent
// or a group separator however large or small it is.
TEST(TypedNumber, ShownFieldTextsReadBack)
{
    for (const char* name : kLocales) {
        testsupport::UserLocaleScope locale(name);
        ASSERT_TRUE(locale.active()) << name << " is needed";
        for (const double value : {0.0, 0.390625, -12.25, 1234.5, 0.00001, 1e-9, 123456789.125, 0.1 + 0.2}) {
            const QString shown = platform::typedNumberText(value);
            EXPECT_FALSE(shown.contains(QLatin1Char('e')) || shown.contains(QLatin1Char('E'))) << shown.toStdString();
            EXPECT_EQ(readTypedNumber(shown), value) << name << ": " << shown.toStdString();
        }
    }
    testsupport::UserLocaleScope german("de_DE.UTF-8");
    EXPECT_EQ(platform::typedNumberText(1234.5), "1234,5");
}

}  // namespace
