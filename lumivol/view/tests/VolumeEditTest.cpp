/*
 * Exercises the editing of a volume in its views: dragging slab lines and their handles, dragging
 * the edges of three linked boxes, drawing a freehand outline and building a cut mask from one.
 * The line drag table starts each row from fresh SampleLines, while the box tests apply several
 * drags to one fixture, so there the order of the steps matters. The mask test works out its own
 * answer with InsidePolygon and DistanceToSegment and compares BuildCutMask against it pixel by
 * pixel.
 */
#include "lumivol/view/FreehandOutline.h"
#include "lumivol/view/SlabLines.h"
#include "lumivol/view/VolumeEditBoxes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace lumivol;

namespace {

// The three pairs have different centres (100, 90 and 60), so a test that mixed up two axes would
// see different numbers.
SlabLines SampleLines()
{
    SlabLines l;
    l.x0 = 40, l.x1 = 160;
    l.y0 = 30, l.y1 = 150;
    l.z0 = 20, l.z1 = 100;
    return l;
}

TEST(SlabLines, HitTestFindsEachViewsLinesOnlyAlongTheirExtent)
{
    struct Case {
        const char* name;
        int view;
        QPoint point;
        int expected;
    };
    // A line is hit from up to 9 pixels away: 151 is 9 from the bound at 160, while 50 is 10 from
    // the bound at 40 and misses. CC has columns across and rows down, AP columns across and
    // slices down, LL rows across and slices down.
    const Case cases[] = {
        {"CC left column bound", kViewCC, {45, 90}, kSlabX0},
        {"CC right column bound", kViewCC, {151, 90}, kSlabX1},
        {"CC top row bound", kViewCC, {100, 21}, kSlabY0},
        {"CC bottom row bound", kViewCC, {100, 159}, kSlabY1},
        {"CC 10 pixels off is a miss", kViewCC, {50, 90}, kNoSlabLine},
        {"CC column bound past the row bounds", kViewCC, {40, 170}, kNoSlabLine},
        {"AP slice bounds", kViewAP, {100, 24}, kSlabZ0},
        {"AP column bound within the slices", kViewAP, {160, 60}, kSlabX1},
        {"AP column bound past the slices", kViewAP, {160, 120}, kNoSlabLine},
        {"LL row bounds are vertical", kViewLL, {32, 60}, kSlabY0},
        {"LL lower slice bound", kViewLL, {100, 100}, kSlabZ1},
        {"the rendered view has none", 2, {40, 90}, kNoSlabLine},
    };
    const SlabLines lines = SampleLines();
    for (const Case& c : cases)
        EXPECT_EQ(SlabLineHitTest(lines, c.view, c.point), c.expected) << c.name;
}

TEST(SlabLines, ADraggedLineStopsThreePixelsShortOfItsPartner)
{
    struct Case {
        const char* name;
        int view, code;
        QPoint point;
        int expected;
    };
    // The limits come from the partner line: 160 - 3 = 157, 40 + 3 = 43 and 100 - 3 = 97. A
    // coordinate of 999 runs along the dragged line and must be ignored.
    const Case cases[] = {
        {"left bound onto the right one", kViewCC, kSlabX0, {170, 0}, 157},
        {"right bound onto the left one", kViewCC, kSlabX1, {10, 0}, 43},
        {"row bound follows vertically in CC", kViewCC, kSlabY0, {999, 60}, 60},
        {"row bound follows horizontally in LL", kViewLL, kSlabY1, {120, 999}, 120},
        {"upper slice bound onto the lower one", kViewAP, kSlabZ0, {0, 100}, 97},
    };
    for (const Case& c : cases) {
        SlabLines lines = SampleLines();
        DragSlabLine(lines, c.code, c.view, c.point);
        EXPECT_EQ(lines.Line(c.code), c.expected) << c.name;
    }
}

TEST(SlabLines, AHandleMovesBothPairsAndStopsAtThePictureEdges)
{
    const SlabLines start = SampleLines();
    // A handle sits at the middle of its line: the lower one at x = (40 + 160) / 2 = 100 on y1,
    // the right one at y = (30 + 150) / 2 = 90 on x1.
    const SlabHandles handles = SlabHandlePoints(start, kViewCC);
    EXPECT_EQ(handles.lower, QPoint(100, 150));
    EXPECT_EQ(handles.right, QPoint(160, 90));
    // Being 5 pixels off on both axes still hits the lower handle; 10 off in x does not.
    EXPECT_TRUE(SlabHandleHitTest(start, kViewCC, {105, 145}));
    EXPECT_FALSE(SlabHandleHitTest(start, kViewCC, {110, 145}));
    EXPECT_EQ(SlabHandlePoints(start, kViewLL).lower, QPoint(90, 100));

    SlabLines lines = start;
    DragSlabHandle(lines, start, kViewCC, {-15, 20}, {200, 180});
    EXPECT_EQ(lines.x0, 25);
    EXPECT_EQ(lines.x1, 145);
    EXPECT_EQ(lines.y0, 50);
    EXPECT_EQ(lines.y1, 170);
    // Far past the edges: each pair keeps its distance and stays inside.
    DragSlabHandle(lines, start, kViewCC, {-500, 500}, {200, 180});
    // The x pair stays 120 apart after the clamp. In a picture 180 high the last row is 179, so y0
    // ends at 179 - 120 = 59.
    EXPECT_EQ(lines.x0, 0);
    EXPECT_EQ(lines.x1, 120);
    EXPECT_EQ(lines.y1, 179);
    EXPECT_EQ(lines.y0, 59);
    EXPECT_EQ(lines.z0, 20);  // the slice bounds are not in this view
}

// A line at view pixel p limits voxel trunc((p + 0.5) / scale), within the volume.
TEST(SlabLines, LinesBecomeVoxelIndicesWithinTheVolume)
{
    struct Case {
        const char* name;
        SlabLines lines;
        double scale;
        std::array<int, 6> voxels;  // x0, x1, y0, y1, z0, z1
    };
    // Pixel 31 at scale 2 gives 31.5 / 2 = 15.75, so voxel 15; pixel 0 at scale 0.35 gives 0.5 /
    // 0.35 = 1.43, so voxel 1. Scale 0 has no quotient and must yield 0 for all six bounds.
    const Case cases[] = {
        {"inside, scale 2", {31, 171, 25, 137, 15, 85}, 2.0, {15, 85, 12, 68, 7, 42}},
        {"a fraction rounds down", {0, 1, 2, 3, 4, 5}, 0.35, {1, 4, 7, 10, 12, 15}},
        {"past the edges clamp", {-40, 900, -1, 400, -3, 250}, 2.0, {0, 99, 0, 79, 0, 49}},
        {"no scale keeps the first voxel", {10, 20, 10, 20, 10, 20}, 0.0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SlabBox v = SlabLinesToVoxels(c.lines, c.scale, 100, 80, 50);
        EXPECT_EQ((std::array<int, 6>{v.x0, v.x1, v.y0, v.y1, v.z0, v.z1}), c.voxels) << c.name;
    }
}

TEST(SlabLines, AutoSlabsCyclesThroughItsThreeStates)
{
    EXPECT_EQ(NextAutoSlabs(0), 1);
    EXPECT_EQ(NextAutoSlabs(1), 2);
    EXPECT_EQ(NextAutoSlabs(2), 0);
    EXPECT_EQ(AutoSlabsLabelString(0), 192u);
    EXPECT_EQ(AutoSlabsLabelString(1), 193u);
    EXPECT_EQ(AutoSlabsLabelString(2), 194u);
    // State 2 recomputes while a line moves and state 1 once it is released, so neither does the
    // work twice.
    EXPECT_TRUE(RecomputeOnSlabMove(2) && !RecomputeOnSlabMove(1));
    EXPECT_TRUE(RecomputeOnSlabRelease(1) && !RecomputeOnSlabRelease(2));
}

// A 200 x 150 x 120 volume shown at one view pixel a voxel.
struct BoxFixture {
    // The member initialisers of extent and scale run before this body, so BoxToDisplay can use
    // them here. The boxes start out agreeing on their shared edges: columns 20 to 120 in cc and
    // ap, rows 10 to 100 in cc and ll, slices 5 to 90 in ap and ll.
    BoxFixture()
    {
        boxes.cc = {20, 10, 120, 100};
        boxes.ap = {20, 5, 120, 90};
        boxes.ll = {10, 5, 100, 90};
        BoxToDisplay(boxes, scale, extent);
    }
    VolumeExtent extent{200, 150, 120};
    double scale = 1.0;
    VolumeEditBoxes boxes;
};

TEST(VolumeEditBoxes, ADraggedEdgeMovesTheSharedEdgesOfTheOtherBoxes)
{
    BoxFixture f;
    EXPECT_EQ(f.boxes.ccView.left, 20);
    EXPECT_EQ(f.boxes.ccView.right, 120);
    EXPECT_EQ(BoxHitTest(f.boxes, kViewCC, {118, 30}), kBoxRight);
    EXPECT_EQ(BoxHitTest(f.boxes, kViewCC, {118, 111}), kNoBoxEdge);  // below the box
    EXPECT_EQ(BoxHitTest(f.boxes, kViewLL, {30, 86}), kBoxBottom);

    // The "CC" bottom edge is the "LL" right edge (rows).
    DragBoxEdge(f.boxes, kViewCC, kBoxBottom, {30, 80}, f.scale, f.extent);
    EXPECT_EQ(f.boxes.cc.bottom, 80);
    EXPECT_EQ(f.boxes.ll.right, 80);
    // The "AP" top edge is the "LL" top edge (slices).
    DragBoxEdge(f.boxes, kViewAP, kBoxTop, {30, 15}, f.scale, f.extent);
    EXPECT_EQ(f.boxes.ap.top, 15);
    EXPECT_EQ(f.boxes.ll.top, 15);
    EXPECT_EQ(f.boxes.llView.top, f.boxes.apView.top);
}

TEST(VolumeEditBoxes, TheCcBoxSpansAMultipleOfFourColumns)
{
    BoxFixture f;
    // 101 columns from column 20 become 104.
    DragBoxEdge(f.boxes, kViewCC, kBoxRight, {121, 30}, f.scale, f.extent);
    EXPECT_EQ(f.boxes.cc.left, 20);
    EXPECT_EQ(f.boxes.cc.right, 124);
    EXPECT_EQ(f.boxes.ccView.right, 124);
    EXPECT_EQ(f.boxes.apView.right, 121);  // the shared edge as dragged
    // A dragged left edge is the one raised: 13 to 124 is 111 columns, 16 to 124 is 108.
    DragBoxEdge(f.boxes, kViewCC, kBoxLeft, {13, 30}, f.scale, f.extent);
    EXPECT_EQ(f.boxes.cc.left, 16);
    EXPECT_EQ(f.boxes.cc.right, 124);
    // Past the volume's edge the box stops at the column count.
    DragBoxEdge(f.boxes, kViewCC, kBoxRight, {500, 30}, f.scale, f.extent);
    // The left edge is still 16 from the drag before, and 200 - 16 = 184 is already a multiple of
    // four.
    EXPECT_EQ(f.boxes.cc.right, 200);
    EXPECT_EQ(f.boxes.ccView.right, 200);
}

// Whether the point lies inside the closed polygon (even-odd rule).
bool InsidePolygon(const std::vector<QPointF>& polygon, QPointF p)
{
    bool inside = false;
    // Starting j at the last point includes the closing edge. The two comparisons below count a
    // vertex shared by two edges consistently and skip horizontal edges, so the division never has
    // a zero divisor.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF a = polygon[i], b = polygon[j];
        if ((a.y() > p.y()) != (b.y() > p.y())
            && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length = QPointF::dotProduct(d, d);
    // t is the projection of p onto the segment, clamped to its ends. The closed star repeats its
    // first point, which makes its closing edge zero long; without the length test that would
    // divide 0 by 0.
    const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}

TEST(BuildCutMask, KeepsWhatTheOutlineEnclosesAndCutsTheRest)
{
    struct Case {
        const char* name;
        std::vector<QPoint> outline;
    };
    const Case cases[] = {
        {"closed star", {{30, 5}, {38, 40}, {70, 45}, {40, 55}, {45, 90}, {30, 62}, {8, 85}, {18, 50}, {2, 30},
                         {25, 35}, {30, 5}}},
        // The ends are 40 voxels apart: the open side is closed by a straight line.
        {"open arc", {{10, 10}, {60, 12}, {75, 40}, {60, 80}, {20, 85}}},
        {"crossing the mask's border", {{-10, 20}, {50, 0}, {90, 60}, {20, 120}}},
    };
    // The outline's x is shifted by offset + 1 and both axes scaled by 1.5; the mask
    // starts at column 4 and row 6.
    const int offset = 3;
    const double scale = 1.5;
    const CutMaskBox box{4, 6, 112, 140};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> mask = BuildCutMask(c.outline, offset, scale, box);
        ASSERT_EQ(mask.size(), size_t(box.columns) * size_t(box.rows));
        std::vector<QPointF> polygon;
        // This must mirror the mapping in BuildCutMask, truncation included. The star's first
        // point {30, 5} becomes x = 1.5 * (30 - 3 - 1) - 4 = 35 and y = int(7.5) - 6 = 1.
        for (const QPoint& p : c.outline)
            polygon.emplace_back(int(scale * (p.x() - offset - 1)) - box.left, int(scale * p.y()) - box.top);
        int inside = 0, compared = 0;
        for (int y = 0; y < box.rows; ++y) {
            for (int x = 0; x < box.columns; ++x) {
                const QPointF centre(x, y);
                double nearest = 1e9;
                for (size_t k = 0; k < polygon.size(); ++k)
                    nearest = std::min(nearest, DistanceToSegment(centre, polygon[k], polygon[(k + 1) % polygon.size()]));
                // Close to the outline the rasterised line and the exact polygon may disagree, so
                // those pixels are left out.
                if (nearest < 1.5)
                    continue;  // the outline's own pixels and their neighbours
                const bool kept = InsidePolygon(polygon, centre);
                inside += kept;
                ++compared;
                // The mask is stored row by row, with 0 for kept and 255 for cut.
                ASSERT_EQ(mask[size_t(y) * size_t(box.columns) + size_t(x)], kept ? 0 : 255) << x << "," << y;
            }
        }
        // Guards against an empty comparison: both the kept and the cut side must have been
        // checked at more than 500 pixels.
        EXPECT_GT(inside, 500);
        EXPECT_GT(compared - inside, 500);
    }
}

TEST(BuildCutMask, NoOutlineCutsEverything)
{
    const std::vector<uint8_t> mask = BuildCutMask({}, 0, 1.0, CutMaskBox{0, 0, 8, 4});
    EXPECT_EQ(mask, std::vector<uint8_t>(32, 255));
    // A box without columns gives an empty mask, whatever the outline.
    EXPECT_TRUE(BuildCutMask({{1, 1}}, 0, 1.0, CutMaskBox{0, 0, 0, 4}).empty());
}

TEST(FreehandOutline, PointsInVoxelsAndBoundsInViewPixels)
{
    FreehandOutline outline;
    outline.Start({10, 20}, 0.5);
    outline.Append({31, 5}, 0.5);
    outline.Append({3, 41}, 0.5);
    EXPECT_EQ(outline.Points(), (std::vector<QPoint>{{20, 40}, {62, 10}, {6, 82}}));
    // Built from two corners, a QRect includes both, so the extreme points themselves belong to
    // the bounds.
    EXPECT_EQ(outline.ViewBounds(), QRect(QPoint(3, 5), QPoint(31, 41)));
    outline.Start({1, 1}, 0.5);
    // A second Start drops the earlier stroke, and a single point has bounds of one pixel by one.
    EXPECT_EQ(outline.Points().size(), 1u);
    EXPECT_EQ(outline.ViewBounds(), QRect(1, 1, 1, 1));
}

}  // namespace
