#include "lumivol/setup/SetupFields.h"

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

TEST(SetupFields, VoxelSizesInTheUsersLocaleOrTheCLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"0,25", 0.25}, {"0.25", 0.25}, {" 1 ", 1.0}, {"x", std::nullopt}, {"", std::nullopt}, {"inf", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVoxelSizeField(c.text), c.expected) << c.text;
    QLocale::setDefault(saved);
    EXPECT_EQ(NumberFieldMessage(), "Please enter a number.");
}

}  // namespace
