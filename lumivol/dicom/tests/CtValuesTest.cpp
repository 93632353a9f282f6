/*
 * Pins down the in-place conversion of stored CT samples: offset and intercept are added, results
 * under -20000 become the no-data value 32767, the others under -1000 become -1000, and the top is
 * held at 32767. Fixed cases give the expected numbers, then ConvertToCtValues is compared with
 * ConvertToCtValuesScalar on equal copies of the input. The last tests go through Rescale, where a
 * slope of 1 takes the integer intercept and the tested other slopes the fractional one. Each call
 * also updates a CtRange, which sees the values after these rules.
 */
#include "lumivol/dicom/CtValues.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace lumivol {

TEST(CtValues, OffsetInterceptAndClamps)
{
    struct Case {
        const char* what;
        qint16 stored;
        qint16 huOffset;
        qint16 intercept;
        qint16 expected;
    };
    // Stored -476 gives -1500 and so -1000, stored -23976 gives -25000 and so 32767. The no-data
    // limit is strict: -18976 - 1024 is exactly -20000 and still air. Stored -32768 gives -33792,
    // which would wrap to 31744 in 16 bits.
    const Case cases[] = {
        {"bone", 2424, 0, -1024, 1400},
        {"offset added", 1024, 30, -1024, 30},
        {"below air becomes air", -476, 0, -1024, -1000},
        {"far below air is no data", -23976, 0, -1024, 32767},
        {"exactly -20000 stays air", -18976, 0, -1024, -1000},
        {"no wrap at the bottom", -32768, 0, -1024, 32767},
        {"no wrap at the top", 32000, 1000, 0, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qint16 value = c.stored;
        // One value must become both ends of the range, so nothing of the range's initial state
        // may be left in it.
        CtRange range;
        ConvertToCtValues(&value, 1, c.huOffset, c.intercept, range);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(range.minimum, c.expected);
        EXPECT_EQ(range.maximum, c.expected);
    }
}

TEST(CtValues, RangeTakesInTheNoDataValue)
{
    // The maximum becomes 32767 although the highest real value is 200: whoever uses the range has
    // to expect the no-data value in it.
    qint16 values[] = {-1500, -25000, 200};
    CtRange range;
    ConvertToCtValues(values, 3, 0, 0, range);
    EXPECT_EQ(values[0], -1000);
    EXPECT_EQ(values[1], 32767);
    EXPECT_EQ(range.minimum, -1000);
    EXPECT_EQ(range.maximum, 32767);
}

// The vector code against the scalar one: every stored value under offsets that reach
// both 16-bit limits, and random runs whose lengths leave tails of every size.
TEST(CtValues, VectorCodeGivesTheScalarResultOnEveryValue)
{
    // Offsets of opposite sign show the order of adding and clamping: -32768 - 32768 held at
    // -32768, plus 32767, is -1, but the plain sum is -32769. The pair -19000 and -1001 puts
    // stored 0 at -20001 and stored 1 at -20000, on both sides of the no-data limit.
    const qint16 offsets[][2] = {{0, 0},         {0, -1024},       {30, -1024},       {-32768, -32768},
                                 {32767, 32767}, {-32768, 32767},  {32767, -1},       {-19000, -1001},
                                 {1, -32768},    {-20000, 0},      {1000, 32767},     {-1, -1}};
    std::vector<qint16> every(65536);
    // The index is the stored value plus 32768, so a mismatch at element 32768 means stored 0.
    for (int i = 0; i < 65536; ++i)
        every[i] = qint16(i - 32768);
    for (const auto& offset : offsets) {
        SCOPED_TRACE(testing::Message() << "offset " << offset[0] << " intercept " << offset[1]);
        std::vector<qint16> vector = every;
        std::vector<qint16> scalar = every;
        CtRange vectorRange;
        CtRange scalarRange;
        ConvertToCtValues(vector.data(), vector.size(), offset[0], offset[1], vectorRange);
        ConvertToCtValuesScalar(scalar.data(), scalar.size(), offset[0], offset[1], scalarRange);
        ASSERT_EQ(vector, scalar);
        EXPECT_EQ(vectorRange.minimum, scalarRange.minimum);
        EXPECT_EQ(vectorRange.maximum, scalarRange.maximum);
    }

    std::mt19937 generator(11);
    std::uniform_int_distribution<int> value(-32768, 32767);
    // Length 0 is included: an empty run must leave both ranges equal too.
    std::uniform_int_distribution<int> length(0, 40);
    for (int run = 0; run < 200; ++run) {
        std::vector<qint16> values(std::size_t(length(generator)));
        for (qint16& v : values)
            v = qint16(value(generator));
        const qint16 huOffset = qint16(value(generator));
        const qint16 intercept = qint16(value(generator));
        // A range carried over from earlier slices.
        CtRange vectorRange{run % 3 ? 100000 : -500, run % 3 ? -100000 : 500};
        // Both start from the same range. Every third run starts at -500 to 500, the others with
        // the minimum above the maximum, an empty range that the first value replaces.
        CtRange scalarRange = vectorRange;
        std::vector<qint16> scalar = values;
        ConvertToCtValues(values.data(), values.size(), huOffset, intercept, vectorRange);
        ConvertToCtValuesScalar(scalar.data(), scalar.size(), huOffset, intercept, scalarRange);
        ASSERT_EQ(values, scalar) << "run " << run;
        EXPECT_EQ(vectorRange.minimum, scalarRange.minimum) << "run " << run;
        EXPECT_EQ(vectorRange.maximum, scalarRange.maximum) << "run " << run;
    }
}

// A slope other than 1: stored x slope + intercept, rounded half away from zero, held at
// the 16-bit limits, and only then the HU offset and the air and no-data rules.
TEST(CtValues, RescaleSlope)
{
    struct Case {
        const char* what;
        qint16 stored;
        double slope;
        double intercept;
        qint16 huOffset;
        qint16 expected;
    };
    // -774.5 goes to -775, where rounding half up would give -774. 202 + 0.6 gives 203, which an
    // intercept cut to 0 would miss. 2000000 is held at 32767 before -100 is added, hence 32667.
    // -2000000 is held at -32768, which then counts as no data.
    const Case cases[] = {
        {"baseline sample", 200, 32.12, -4047, 0, 2377},    // 2376.96
        {"half rounds away from zero", 100, 2.5, -1024.5, 0, -775},
        {"fraction of the intercept kept", 101, 2.0, 0.6, 0, 203},
        {"offset after rounding", 100, 2.0, 0.4, 7, 207},
        {"held at the top before the offset", 20000, 100.0, 0, -100, 32667},
        {"held at the bottom, then no data", -20000, 100.0, 0, 0, 32767},
        {"below air", 10, 0.5, -2000, 0, -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qint16 value = c.stored;
        CtRange range;
        // The integer intercept in the middle is 0 throughout, so the expected values come from
        // the fractional one alone.
        ConvertToCtValues(&value, 1, c.huOffset, Rescale{c.slope, 0, c.intercept}, range);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(range.maximum, c.expected);
    }
}

// A slope of 1 keeps the conversion that the accepted scanners' series always had: the
// intercept's integer part.
TEST(CtValues, SlopeOfOneKeepsTheIntegerIntercept)
{
    // Only 1500 tells the two intercepts apart: 1500 - 1024 + 5 = 481, while -1024.7 would round
    // to 475 and end at 480. The other two end at -1000 and 32767 either way.
    qint16 viaRescale[] = {0, 1500, -30000};
    qint16 viaIntercept[] = {0, 1500, -30000};
    CtRange a;
    CtRange b;
    ConvertToCtValues(viaRescale, 3, 5, Rescale{1.0, -1024, -1024.7}, a);
    ConvertToCtValues(viaIntercept, 3, 5, qint16(-1024), b);
    EXPECT_EQ(std::vector<qint16>(viaRescale, viaRescale + 3), std::vector<qint16>(viaIntercept, viaIntercept + 3));
}

}  // namespace lumivol
