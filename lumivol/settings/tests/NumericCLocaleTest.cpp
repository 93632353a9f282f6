// Stored numbers keep a full stop whatever the user's decimal separator is.

#include "lumivol/settings/NumericCLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace lumivol {

namespace {

// Runs each test under a locale whose decimal separator is a comma, as a German
// user's process would after start-up.
class NumericCLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string because a later setlocale call may overwrite the text that the
        // returned pointer refers to.
        m_saved = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup.sh generates it)";
    }
    // GoogleTest runs this even when SetUp skips, and m_saved is filled before the skip. The
    // locale is process-wide, so leaving it changed would affect later tests.
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_F(NumericCLocaleTest, FormatNumberChoosesTheSeparator)
{
    EXPECT_EQ(FormatNumber("%3.2f", true, 0.5), QString("0.50"));
    EXPECT_EQ(FormatNumber("%3.2f", false, 0.5), QString("0,50"));
    EXPECT_EQ(FormatNumber("%g", true, -1234.5), QString("-1234.5"));
}

TEST_F(NumericCLocaleTest, FormatNumberOfANonFiniteValueIsEmpty)
{
    for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        // Both flags are tried because the finite check comes before the choice of locale and must
        // hold for either.
        EXPECT_TRUE(FormatNumber("%3.2f", true, value).isEmpty()) << value;
        EXPECT_TRUE(FormatNumber("%3.2f", false, value).isEmpty()) << value;
    }
}

TEST_F(NumericCLocaleTest, FormatNumberKeepsAtMost127Characters)
{
    // The full text would have 202 characters: "1", the full stop and 200 decimals. The 128-byte
    // buffer keeps 127 and the terminator.
    const QString text = FormatNumber("%.200f", true, 1.0);
    EXPECT_EQ(text.size(), 127);
    EXPECT_TRUE(text.startsWith("1.000"));
}

TEST_F(NumericCLocaleTest, ParseUsesAFullStop)
{
    struct Case {
        const char* text;
        double expected;
    };
    // Under this locale an ordinary strtod would read "1,5" as 1.5; here parsing stops at the
    // comma. In "  -2.5e2xyz" the blanks are skipped, the exponent is used and parsing ends at the
    // "x".
    const Case cases[] = {
        {"0.390625", 0.390625}, {"1,5", 1.0},   {"  -2.5e2xyz", -250.0},
        {"", 0.0},              {"abc", 0.0},   {"+.5", 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ParseNumberA(c.text), c.expected) << c.text;
        EXPECT_DOUBLE_EQ(ParseNumberW(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
    EXPECT_DOUBLE_EQ(ParseNumberA(nullptr), 0.0);
}

TEST_F(NumericCLocaleTest, FormatCIsBoundedAndTerminated)
{
    char buffer[6];
    EXPECT_EQ(FormatC(buffer, sizeof buffer, "%.3f", 2.5), 5);
    EXPECT_STREQ(buffer, "2.500");
    // "12.5000" needs seven characters but six bytes hold five and the terminator, so the result
    // counts the kept text, not the full length.
    EXPECT_EQ(FormatC(buffer, sizeof buffer, "%.4f", 12.5), 5);
    EXPECT_STREQ(buffer, "12.50");
    // With no capacity the call returns before it touches the buffer.
    EXPECT_EQ(FormatC(buffer, 0, "%d", 1), -1);
}

}  // namespace

}  // namespace lumivol
