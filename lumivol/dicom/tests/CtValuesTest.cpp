#include "lumivol/dicom/CtValues.h"

#include <gtest/gtest.h>

TEST(CtValues, OffsetInterceptAndClamps)
{
    struct Case {
        const char* what;
        qint16 stored;
        qint16 huOffset;
        qint16 intercept;
        qint16 expected;
    };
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
        CtRange range;
        ConvertToCtValues(&value, 1, c.huOffset, c.intercept, range);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(range.minimum, c.expected);
        EXPECT_EQ(range.maximum, c.expected);
    }
}

TEST(CtValues, RangeTakesInTheNoDataValue)
{
    qint16 values[] = {-1500, -25000, 200};
    CtRange range;
    ConvertToCtValues(values, 3, 0, 0, range);
    EXPECT_EQ(values[0], -1000);
    EXPECT_EQ(values[1], 32767);
    EXPECT_EQ(range.minimum, -1000);
    EXPECT_EQ(range.maximum, 32767);
}
