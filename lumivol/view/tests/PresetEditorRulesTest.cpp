/*
 * Checks the preset editor's rules on plain values, from typed text to the painted preview. Typed
 * text becomes a clamped whole number, and that end of the CT range then moves its partner to keep
 * a least width, where a dragged end stops short instead. The preview tests cover the picture's
 * size, its step and the colours that mark the ranges.
 */
#include "lumivol/view/PresetEditorRules.h"

#include <gtest/gtest.h>

using namespace lumivol;

TEST(PresetEditorRules, TypedWholeNumbersClampAndAnythingElseIsNone)
{
    // Leading spaces and a sign are accepted, but one stray character refuses the whole text; a
    // number too large even for 64 bits still gives the limit.
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"1200", 1200}, {"  -850", -850}, {"+7", 7},   {"40000", 3000},  // above the maximum, not wrapped
        {"-40000", -1000}, {"99999999999999999999", 3000},
        {"12ab", std::nullopt}, {"12.5", std::nullopt}, {"1.000", std::nullopt}, {"1e3", std::nullopt},
        {"", std::nullopt}, {"-", std::nullopt}, {"abc", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadCtText(QString::fromLatin1(c.text), -1000, 3000), c.value) << c.text;
}

TEST(PresetEditorRules, TypedEndsKeep100ApartDraggedOnes50)
{
    // A typed end keeps its value and moves its partner: low 450 against high 500 gives 450 to
    // 550. A dragged end gives way: low 480 stops at 500 - 50 = 450 and the high stays.
    struct Case {
        const char* name;
        CtRange (*rule)(CtRange, int);
        CtRange before;
        int value;
        CtRange after;
    } cases[] = {
        {"typed low below", AfterLowTyped, {100, 500}, 300, {300, 500}},
        {"typed low pushes high", AfterLowTyped, {100, 500}, 450, {450, 550}},
        {"typed high pulls low", AfterHighTyped, {2950, 3000}, 3000, {2900, 3000}},
        {"typed high far", AfterHighTyped, {100, 500}, 800, {100, 800}},
        {"dragged low stops short", AfterLowDragged, {100, 500}, 480, {450, 500}},
        {"dragged low free", AfterLowDragged, {100, 500}, 449, {449, 500}},
        {"dragged high stops short", AfterHighDragged, {300, 500}, 320, {300, 350}},
        {"dragged high free", AfterHighDragged, {300, 500}, 351, {300, 351}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rule(c.before, c.value), c.after) << c.name;
}

// The number a field holds once its typing is done, in the slider's range of -1000 to
// 1899 (low) or -900 to 1999 (high).
TEST(PresetEditorRules, ATypedNumberMovesItsPartnerOnceDone)
{
    struct Case {
        const char* name;
        bool high;
        const char* text;
        std::optional<CtRange> after;  // none: refused
    } cases[] = {
        {"high above its slider", true, "2600", CtRange{560, 1999}},
        {"low near the high pushes it", false, "1899", CtRange{1899, 1999}},
        {"high below the low pulls it", true, "600", CtRange{500, 600}},
        {"low far from the high", false, "-300", CtRange{-300, 1900}},
        {"low above its slider", false, "40000", CtRange{1899, 1999}},
        {"no number", false, "-", std::nullopt},
        {"empty", true, "", std::nullopt},
        {"a fraction", true, "1200.5", std::nullopt},
    };
    for (const Case& c : cases) {
        // The two ranges lie 100 apart, so a moved partner stays within its own slider: low 1899
        // needs a high of 1999, high -900 a low of -1000.
        const int minimum = c.high ? -900 : -1000, maximum = c.high ? 1999 : 1899;
        EXPECT_EQ(AfterTypingDone({560, 1900}, c.high, QString::fromLatin1(c.text), minimum, maximum), c.after)
            << c.name;
    }
}

TEST(PresetEditorRules, PreviewSizeAndStep)
{
    // The shorter side, rounded down to a multiple of 4, gives a square: 150 becomes 148, and 3
    // leaves nothing.
    EXPECT_EQ(PreviewPictureSize(QSize(203, 150)), QSize(148, 148));
    EXPECT_EQ(PreviewPictureSize(QSize(150, 203)), QSize(148, 148));
    EXPECT_EQ(PreviewPictureSize(QSize(3, 300)), QSize(0, 0));
    EXPECT_EQ(PreviewStepForSliderCode(5), 4);
    EXPECT_EQ(PreviewStepForSliderCode(8), 2);
    for (int code : {0, 1, 2, 3, 4, 6, 7})
        EXPECT_EQ(PreviewStepForSliderCode(code), 0) << code;
}

TEST(PresetEditorRules, TheFirstRangeInUseThatHoldsAValueMarksIt)
{
    RangeMarks marks;
    // This range holds all four values but is not in use, so 100, which no range in use holds,
    // must stay unpainted.
    marks.ranges[0] = {false, 0, 3000};
    marks.ranges[1] = {true, 500, 1500};
    marks.ranges[3] = {true, 1000, 2000};
    const int16_t values[] = {700, 1200, 1800, 100};
    uint8_t picture[4 * 4];
    std::fill(std::begin(picture), std::end(picture), uint8_t(9));
    PaintRangeMarks(values, 4, marks, picture, 4);
    // Blue comes first in each pixel, and the fourth byte stays 9 even where a mark is painted.
    const uint8_t expected[4 * 4] = {0, 255, 0, 9, 0, 255, 0, 9, 255, 0, 0, 9, 9, 9, 9, 9};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(picture[i], expected[i]) << i;  // green, green (range 2 first), blue, grey kept
}
