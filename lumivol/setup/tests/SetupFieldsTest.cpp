#include "lumivol/setup/SetupFields.h"
#include "platform/TypedNumber.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace lumivol;

namespace {

TEST(SetupFields, OffsetsAreWholeSixteenBitNumbers)
{
    struct Case {
        const char* text;
        std::optional<int16_t> expected;
    };
    const Case cases[] = {
        {"-24", int16_t(-24)}, {" 25 ", int16_t(25)}, {"0", int16_t(0)}, {"-32768", int16_t(-32768)},
        {"32767", int16_t(32767)}, {"32768", std::nullopt}, {"-24.5", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt}, {"12abc", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHuOffsetField(c.text), c.expected) << c.text;
    EXPECT_EQ(IntegerFieldMessage(), "Please enter an integer.");
}

TEST(SetupFields, VoxelSizesArePositiveNumbersInTheUsersLocaleOrTheCLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* text;
        std::optional<double> expected;
        QString refusal;
    };
    const Case cases[] = {
        {"0,25", 0.25, {}},
        {"0.25", 0.25, {}},
        {" 1 ", 1.0, {}},
        {"x", std::nullopt, platform::typedNumberMessage()},
        {"", std::nullopt, platform::typedNumberMessage()},
        {"inf", std::nullopt, platform::typedNumberMessage()},
        {"0", std::nullopt, PositiveNumberFieldMessage()},
        {"-1", std::nullopt, PositiveNumberFieldMessage()},
        {"-0,5", std::nullopt, PositiveNumberFieldMessage()},
    };
    for (const Case& c : cases) {
        const VoxelSizeField field = ParseVoxelSizeField(c.text);
        EXPECT_EQ(field.size, c.expected) << c.text;
        EXPECT_EQ(field.refusal, c.refusal) << c.text;
    }
    // Shown as the user writes numbers, every digit kept, and read back the same.
    EXPECT_EQ(VoxelSizeText(0.390625), "0,390625");
    EXPECT_EQ(VoxelSizeText(1234.5), "1234,5");
    EXPECT_EQ(ParseVoxelSizeField(VoxelSizeText(0.1)).size, 0.1);
    QLocale::setDefault(saved);
    EXPECT_EQ(VoxelSizeText(0.390625), QLocale().toString(0.390625, 'g', 15));
    EXPECT_EQ(PositiveNumberFieldMessage(), "Please enter a number greater than 0.");
}

}  // namespace
