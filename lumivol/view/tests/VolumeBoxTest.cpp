/*
 * Checks how ComputeVolumeBox turns volume sizes, edit boxes and a freehand outline into the box
 * to render. A test gets an input with just the sizes from volume(), switches on the box or
 * outline mode, and hands the result to expectBox, which compares origin and size together so that
 * a failure prints all six numbers.
 */
#include "lumivol/view/VolumeBox.h"

#include <gtest/gtest.h>

using namespace lumivol;

namespace {

VolumeBoxInput volume(int columns, int rows, int slices)
{
    VolumeBoxInput in;
    in.columns = columns;
    in.rows = rows;
    in.slices = slices;
    return in;
}

void expectBox(const VolumeBox& b, std::array<int, 6> expected, const char* name)
{
    EXPECT_EQ((std::array<int, 6>{b.x, b.y, b.z, b.width, b.height, b.depth}), expected) << name;
}

}  // namespace

TEST(VolumeBox, BoxRuleKeepsEveryExtentAMultipleOfFourAndAtLeast20)
{
    struct Case {
        const char* name;
        EditBox cc, ap;
        std::array<int, 6> expected;
    };
    // Expected values are x, y, z, width, height, depth. In the ordinary box x is 10 - 1 = 9 and z
    // is counted back from the slice count: 100 - 95 - 1 = 4. Height 90 - 20 = 70 rounds down to
    // 68, depth 95 - 5 = 90 to 88.
    const Case cases[] = {
        {"ordinary box", {10, 20, 110, 90}, {10, 5, 110, 95}, {9, 20, 4, 100, 68, 88}},
        {"odd extents round down", {10, 20, 111, 91}, {10, 5, 110, 95}, {9, 20, 4, 100, 68, 88}},
        {"narrow box widens to 20", {50, 20, 55, 90}, {50, 40, 55, 45}, {49, 20, 54, 20, 68, 20}},
        {"box at the far edge moves inside", {125, 95, 128, 100}, {125, 95, 128, 100}, {108, 80, 0, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        VolumeBoxInput in = volume(128, 100, 100);
        in.box = true;
        in.boxCC = c.cc;
        in.boxAP = c.ap;
        expectBox(ComputeVolumeBox(in), c.expected, c.name);
    }
}

TEST(VolumeBox, WithoutBoxOrOutlineTheWholeVolumeRenders)
{
    VolumeBoxInput in = volume(64, 48, 30);
    // The coordinates are filled in while in.box stays unset, so they must have no effect.
    in.boxCC = {10, 10, 20, 20};
    expectBox(ComputeVolumeBox(in), {0, 0, 0, 64, 48, 30}, "no box");
    in.freehand = true;  // checked, but nothing drawn
    expectBox(ComputeVolumeBox(in), {0, 0, 0, 64, 48, 30}, "empty outline");
}

TEST(VolumeBox, FreehandOutlineGivesItsBoundingBoxWithAMargin)
{
    VolumeBoxInput in = volume(128, 128, 100);
    in.freehand = true;
    in.outline = {{30, 40}, {70, 45}, {50, 90}};
    in.boxAP = {0, 10, 128, 90};
    // u from 29 to 69: width 45 -> 44 with right 70; v from 40 to 90: height 55 -> 52 with bottom 89.
    expectBox(ComputeVolumeBox(in), {27, 38, 9, 44, 52, 80}, "outline");
}
