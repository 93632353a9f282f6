/*
 * Compares the combined bone and soft tissue picture with a second, slow calculation of each
 * pixel, then with a few results worked out by hand. Pictures supplies repeatable random sources,
 * a scrambled grey table and a filled-in CombineInput, which goes either to CombineProjections
 * directly or, member by member, into a worker thread. The output buffers are mostly preset with a
 * marker byte, so bytes that must stay untouched can be checked as well.
 */
#include "lumivol/projection/CombineProjections.h"
#include "lumivol/projection/WorkerThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

using namespace lumivol;

namespace {

// The pixel as the combined view defines it, written out with its own arithmetic.
std::array<int, 3> ReferencePixel(int b, int s, const CombineInput& in)
{
    // The window's ends are cut to 32000 either way, but the slope still divides by the full
    // width. With level 30000 and width 40000 the window runs from 10000 to 32000: the value 32000
    // gives 22000 / 40000 of 255, so step 140, and 32001 jumps to 255.
    auto grey = [&](int v, int level, int width) {
        const int half = width / 2;
        const int high = std::min(level + half, 32000);
        const int low = std::max(level - half, -32000);
        const double t = v < low ? 0.0 : v > high ? 1.0 : double(v - low) / double(width);
        return int(in.greyTable[int(255 * t)]);
    };
    if (b > in.boneThreshold) {
        const int g = grey(b, in.boneLevel, in.boneWidth);
        return {g, g, g};
    }
    // Only soft tissue has its first byte raised by 5 percent, limited to 255; the other two keep
    // the table's grey.
    const int g = grey(s, in.softLevel, in.softWidth);
    return {std::min(int(g * 1.05), 255), g, g};
}

struct Pictures {
    Pictures(size_t count, unsigned seed)
    {
        // The fixed seed makes a failure repeatable. Each seventh bone value and each fifth soft
        // value spans all 16 bits, to reach both ends of the windows; the others stay near the
        // usual window range, where the slope matters.
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> value(-32768, 32767), near(-1500, 6000);
        for (size_t k = 0; k < count; ++k) {
            bone.push_back(int16_t(k % 7 == 0 ? value(random) : near(random)));
            soft.push_back(int16_t(k % 5 == 0 ? value(random) : near(random)));
        }
        // Since 3 and 256 share no factor, each grey occurs exactly once, so a wrong step always
        // gives a wrong byte. The ends are table[0] = 255 and table[255] = 2.
        for (int i = 0; i < 256; ++i)
            table[size_t(i)] = uint8_t(255 - (i * 3) % 256);  // not the identity: the lookup must be used
    }
    // The combination of all the pictures' pixels into `out`.
    CombineInput Input(int boneWidth, int boneLevel, int softWidth, int softLevel, int threshold, int bytesPerPixel,
                       std::vector<uint8_t>& out) const
    {
        // The result points into this object and into `out`: both must outlive it, and `out` must
        // not be resized before the combination has run.
        CombineInput in;
        in.boneSource = bone.data();
        in.softSource = soft.data();
        in.pixelCount = bone.size();
        in.boneWidth = boneWidth;
        in.boneLevel = boneLevel;
        in.softWidth = softWidth;
        in.softLevel = softLevel;
        in.boneThreshold = threshold;
        in.greyTable = table.data();
        in.bytesPerPixel = bytesPerPixel;
        out.assign(bone.size() * size_t(bytesPerPixel), 0x5A);
        in.output = out.data();
        return in;
    }

    std::vector<int16_t> bone, soft;
    std::vector<uint8_t> table = std::vector<uint8_t>(256);  // on the heap, so a read past it is caught
};

TEST(CombineProjections, EveryPixelFollowsTheCombinedFormula)
{
    struct Case {
        const char* name;
        int boneWidth, boneLevel, softWidth, softLevel, threshold, bytesPerPixel;
    };
    // An odd width loses half a unit on halving: 2241 around 1121 runs from 1 to 2241, so its
    // upper end gives 2240 / 2241 of 255, step 254, and only values above it reach 255. The last
    // case pushes the bone window past 32000 and the soft window past -32000, so both limits are
    // used.
    const Case cases[] = {
        {"bone as MIP, CC defaults", 5600, 380, 3030, 2200, 250, 3},
        {"bone as Rad, AP defaults", 1042, -400, 722, -400, 0, 4},
        {"odd widths", 2241, 1121, 1181, -399, 999, 4},
        {"windows past the limits", 40000, 30000, 30000, -25000, -500, 3},
    };
    const size_t count = 20000;
    const Pictures p(count, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out;
        const CombineInput in =
            p.Input(c.boneWidth, c.boneLevel, c.softWidth, c.softLevel, c.threshold, c.bytesPerPixel, out);
        CombineProjections(in);
        for (size_t k = 0; k < count; ++k) {
            const uint8_t* pixel = &out[k * size_t(c.bytesPerPixel)];
            const std::array<int, 3> want = ReferencePixel(p.bone[k], p.soft[k], in);
            ASSERT_EQ((std::array<int, 3>{pixel[0], pixel[1], pixel[2]}), want) << "pixel " << k;
            if (c.bytesPerPixel == 4) {
                ASSERT_EQ(pixel[3], 0x5A);
            }
        }
    }
}

TEST(CombineProjections, TheDocumentedPixels)
{
    std::vector<uint8_t> identity(256), flat(256, 250);
    for (int i = 0; i < 256; ++i)
        identity[size_t(i)] = uint8_t(i);
    struct Case {
        const char* name;
        int16_t bone, soft;
        int softLevel, softWidth;
        const std::vector<uint8_t>& table;
        std::array<int, 3> expected;
    };
    // The soft window 2200 / 3030 starts at 685, so 2200 lies at 1515 / 3030, step 127, and the
    // raised byte is int(127 * 1.05) = 133. With the flat table 250 * 1.05 = 262 is cut to 255.
    const Case cases[] = {
        {"soft 2200 through 2200 / 3030", 0, 2200, 2200, 3030, identity, {133, 127, 127}},
        {"soft grey 250 raises blue to 255", 0, 2200, 2200, 3030, flat, {255, 250, 250}},
        {"bone equal to the threshold is soft tissue", 250, 2200, 2200, 3030, identity, {133, 127, 127}},
        // (251 + 2420) / 5600 of 255.
        {"bone above the threshold is grey", 251, 2200, 2200, 3030, identity, {121, 121, 121}},
    };
    for (const Case& c : cases) {
        CombineInput in;
        in.boneSource = &c.bone;
        in.softSource = &c.soft;
        in.pixelCount = 1;
        in.boneWidth = 5600;
        in.boneLevel = 380;
        in.softWidth = c.softWidth;
        in.softLevel = c.softLevel;
        in.boneThreshold = 250;
        in.greyTable = c.table.data();
        uint8_t out[3] = {};
        in.output = out;
        CombineProjections(in);
        EXPECT_EQ((std::array<int, 3>{out[0], out[1], out[2]}), c.expected) << c.name;
    }
}

TEST(CombineProjections, AWidthOfZeroOrLessStaysInsideTheGreyTable)
{
    const size_t count = 4096;
    const Pictures p(count, 7);
    // Halving truncates toward zero, so widths 0 and -1 leave both ends on the level, and from -2
    // down the upper end lies below the lower one. No slope is left, and the grey must come from
    // one end of the table.
    for (int width : {0, -1, -2, -7, -32768}) {
        SCOPED_TRACE(width);
        std::vector<uint8_t> out;
        // The soft level is a value of the picture, so one pixel lies exactly on it.
        CombineProjections(p.Input(width, 1000, width, p.soft[3], 0, 3, out));
        for (size_t k = 0; k < count; ++k) {
            // The second byte is compared because the first may be raised for soft tissue and then
            // need not be a table value.
            const uint8_t* pixel = &out[k * 3];
            ASSERT_TRUE(pixel[1] == p.table[0] || pixel[1] == p.table[255]) << k;
        }
    }
}

TEST(CWorkerThreads, ACombiningWorkerFillsItsPictureFromTheCopies)
{
    const size_t count = 64 * 64;
    const Pictures p(count, 3);
    std::vector<uint8_t> threaded(count * 4, 0x5A), direct;
    // Declared after the buffers, the worker is destroyed before them, and its destructor joins
    // the thread. That order keeps the buffers alive for the thread even if an assertion below
    // leaves the test early.
    CWorkerThreads worker;
    // Job and Slices keep their defaults, with which a projecting worker would return without
    // drawing.
    worker.Combine = true;
    worker.BoneSource = p.bone.data();
    worker.SoftSource = p.soft.data();
    worker.PixelCount = count;
    worker.BoneWidth = 2240;
    worker.BoneLevel = 1120;
    worker.SoftWidth = 722;
    worker.SoftLevel = -400;
    worker.BoneThreshold = 250;
    worker.GreyTable = p.table.data();
    worker.BytesPerPixel = 4;
    worker.Output = threaded.data();
    ASSERT_TRUE(worker.start());
    // The picture may be read only once the thread has ended, hence an assertion that stops the
    // test.
    ASSERT_TRUE(worker.join(10000));

    CombineProjections(p.Input(2240, 1120, 722, -400, 250, 4, direct));
    EXPECT_EQ(threaded, direct);
}

}  // namespace
