// The own rescale of one channel against its formula evaluated in double.

#include "lumivol/zoom/ZoomImage.h"
#include "lumivol/zoom/ZoomKernels.h"
#include "ZoomReference.h"

#include <gtest/gtest.h>

using namespace lumivol;
using namespace zoomtest;

namespace {

struct RescaleCase {
    const char* name;
    int sw, sh, tw, th;
    bool hermite;
};

std::vector<uint8_t> zoom(const std::vector<uint8_t>& source, const RescaleCase& c)
{
    std::vector<uint8_t> target(size_t(c.tw) * c.th, 0xEE);
    std::vector<uint8_t> input = source;
    const std::atomic<bool> cancel{false};
    EXPECT_TRUE(ZoomImage({target.data(), c.tw, c.th}, {input.data(), c.sw, c.sh},
                          c.hermite ? HermiteKernel : BSplineKernel, c.hermite ? kHermiteSupport : kBSplineSupport,
                          cancel));
    return target;
}

void expectTheFormula(const RescaleCase& c)
{
    const std::vector<uint8_t> source = testPicture(c.sw, c.sh, 1);
    const auto expected = referenceZoom(source, c.sw, c.sh, c.tw, c.th, c.hermite ? HermiteKernel : BSplineKernel,
                                        c.hermite ? kHermiteSupport : kBSplineSupport);
    EXPECT_LE(largestDifference(zoom(source, c), expected), 1) << c.name;
}

}  // namespace

TEST(ZoomImage, MatchesTheFormulaInDoubleWithinOne)
{
    const RescaleCase cases[] = {
        {"hermite grows 100 to 200", 100, 60, 200, 120, true},
        {"b-spline grows unevenly", 37, 23, 91, 64, false},
        {"hermite shrinks 200 to 100", 200, 90, 100, 45, true},
        {"b-spline shrinks unevenly", 64, 48, 21, 15, false},
        {"hermite grows across, shrinks down", 30, 80, 75, 33, true},
        {"b-spline grows 5.5 times", 48, 48, 264, 264, false},
        // Large enough for both passes to be split among threads.
        {"hermite on several threads", 300, 400, 900, 600, true},
        {"b-spline on several threads", 700, 500, 800, 300, false},
    };
    for (const RescaleCase& c : cases)
        expectTheFormula(c);
}

// A source narrower than the kernel reaches, or a target much smaller than the
// source, mirrors indices past the far edge: they must stay inside the source.
TEST(ZoomImage, SmallSourcesAndStrongShrinkingStayInsideTheSource)
{
    const RescaleCase cases[] = {
        {"one pixel grows", 1, 1, 9, 7, false},
        {"two pixels grow", 2, 2, 11, 5, false},
        {"1000 to 3", 1000, 4, 3, 2, false},
        {"hermite 500 to 1", 500, 3, 1, 1, true},
    };
    for (const RescaleCase& c : cases)
        expectTheFormula(c);
}

// Growing, either kernel's weights add up to one: a flat area keeps its value, but
// never above 250.
TEST(ZoomImage, GrowingKeepsFlatAreasUpTo250)
{
    for (bool hermite : {true, false})
        for (int value : {0, 100, 250, 255}) {
            const RescaleCase c{"flat", 40, 30, 97, 64, hermite};
            const auto out = zoom(std::vector<uint8_t>(size_t(c.sw) * c.sh, uint8_t(value)), c);
            for (uint8_t v : out)
                ASSERT_NEAR(v, std::min(value, 250), 1) << value << (hermite ? " hermite" : " b-spline");
        }
}

TEST(ZoomImage, RaisedCancelStopsAtTheFirstPixel)
{
    std::vector<uint8_t> source(64 * 64, 200), target(128 * 128, 7);
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(ZoomImage({target.data(), 128, 128}, {source.data(), 64, 64}, HermiteKernel, kHermiteSupport, cancel));
    EXPECT_EQ(std::count(target.begin(), target.end(), 7), 128 * 128);
}
