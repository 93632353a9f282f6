// A typed real number: the user's notation and the full stop read, anything else is none.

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
    const Case cases[] = {
        {"60.5", 60.5, 60.5, 60.5},
        {"60,5", none, none, 60.5},
        {" -0,25 ", none, none, -0.25},
        {"\t0.390625\n", 0.390625, 0.390625, 0.390625},
        {"100", 100.0, 100.0, 100.0},
        {"1e2", 100.0, 100.0, 100.0},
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
        {",", none, none, none},
        {"inf", none, none, none},
        {"nan", none, none, none},
        {"1e999", none, none, none},
    };
    for (const Case& c : cases) {
        const std::optional<double> expected[] = {c.c, c.english, c.german};
        for (size_t l = 0; l < std::size(kLocales); ++l)
            EXPECT_EQ(readTypedNumber(c.text, QLocale(kLocales[l])), expected[l])
                << '"' << c.text << "\" in " << kLocales[l];
    }
    EXPECT_EQ(platform::typedNumberMessage(), "Please enter a number.");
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

}  // namespace
