/*
 * Checks how the setup boxes read typed text, both the value and the exact refusal. Offsets run
 * through one table under three locales, because their result must not depend on the user's number
 * format. Voxel sizes are read under a German locale, where comma and point both serve as the
 * decimal separator, and the text shown for a size must read back as the same double.
 */
#include "lumivol/setup/SetupFields.h"
#include "platform/TypedNumber.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace lumivol;

namespace {

// A whole 16-bit number; a text that is none says so, a number beyond 16 bits gives
// the range. No group separator makes "1.000" a thousand.
TEST(SetupFields, OffsetsAreWholeSixteenBitNumbers)
{
    const QString integer = "Please enter an integer.";
    const QString range = "Please enter an integer between -32768 and 32767.";
    struct Case {
        const char* text;
        std::optional<int16_t> expected;
        QString refusal;
    };
    // Blanks around a number are dropped, and both ends of the range are themselves accepted.
    const Case cases[] = {
        {"-24", int16_t(-24), {}},        {" 25 ", int16_t(25), {}},        {"0", int16_t(0), {}},
        {"-32768", int16_t(-32768), {}},  {"32767", int16_t(32767), {}},    {"32768", std::nullopt, range},
        {"99999", std::nullopt, range},   {"-40000", std::nullopt, range},  {"-24.5", std::nullopt, integer},
        {"abc", std::nullopt, integer},   {"", std::nullopt, integer},      {"12abc", std::nullopt, integer},
        {"1.000", std::nullopt, integer}, {"1,000", std::nullopt, integer},
    };
    for (const char* name : {"C", "de_DE.UTF-8", "en_US.UTF-8"}) {
        testsupport::UserLocaleScope locale(name);
        ASSERT_TRUE(locale.active()) << name << " is needed";
        for (const Case& c : cases) {
            const platform::FieldReading<int16_t> read = ParseHuOffsetField(c.text);
            EXPECT_EQ(read.value, c.expected) << name << ": " << c.text;
            EXPECT_EQ(read.refusal, c.refusal) << name << ": " << c.text;
        }
    }
}

TEST(SetupFields, VoxelSizesArePositiveNumbersInTheUsersLocaleOrTheCLocale)
{
    testsupport::UserLocaleScope german("de_DE.UTF-8");
    ASSERT_TRUE(german.active());
    struct Case {
        const char* text;
        std::optional<double> expected;
        QString refusal;
    };
    // Text that is no plain decimal number, inf and 1e3 included, gets the general message. A
    // number that can be read but is 0 or below gets the one about positive numbers.
    const Case cases[] = {
        {"0,25", 0.25, {}},
        {"0.25", 0.25, {}},
        {" 1 ", 1.0, {}},
        {"x", std::nullopt, platform::typedNumberMessage()},
        {"", std::nullopt, platform::typedNumberMessage()},
        {"inf", std::nullopt, platform::typedNumberMessage()},
        {"1e3", std::nullopt, platform::typedNumberMessage()},
        {"0", std::nullopt, PositiveNumberFieldMessage()},
        {"-1", std::nullopt, PositiveNumberFieldMessage()},
        {"-0,5", std::nullopt, PositiveNumberFieldMessage()},
    };
    for (const Case& c : cases) {
        const platform::FieldReading<double> field = ParseVoxelSizeField(c.text);
        EXPECT_EQ(field.value, c.expected) << c.text;
        EXPECT_EQ(field.refusal, c.refusal) << c.text;
    }
    // Shown as the user writes numbers, every digit kept, and read back the same.
    EXPECT_EQ(VoxelSizeText(0.390625), "0,390625");
    // Written without a group separator, and the small size below without an exponent, a form the
    // field refuses.
    EXPECT_EQ(VoxelSizeText(1234.5), "1234,5");
    EXPECT_EQ(VoxelSizeText(0.00001), "0,00001");
    // 0.1 + 0.2 is a double slightly above 0.3 that needs 17 significant digits, so a shorter text
    // would read back as another number.
    for (const double size : {0.1, 0.1 + 0.2, 0.00001})
        EXPECT_EQ(ParseVoxelSizeField(VoxelSizeText(size)).value, size);
    EXPECT_EQ(PositiveNumberFieldMessage(), "Please enter a number greater than 0.");
}

}  // namespace
