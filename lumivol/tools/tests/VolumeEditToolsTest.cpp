// The slab lines, the box edges and the freehand outline of the projection views: each
// drag as a table of event sequences against a view state.

#include "lumivol/tools/BoxEdgeTool.h"
#include "lumivol/tools/FreehandTool.h"
#include "lumivol/tools/SlabTool.h"
#include "lumivol/tools/tests/ToolSequence.h"
#include "lumivol/view/ViewGeometry.h"

#include <gtest/gtest.h>

using namespace lumivol;

namespace {

const QSize kView(200, 200);

// Columns 40 to 160, rows 30 to 150, slices 20 to 100.
const SlabLines kLines{40, 160, 30, 150, 20, 100};

// Holds the six slab coordinates in SlabLines' order, so that a row can spell out the expected
// lines as one list.
struct Lines {
    int x0, x1, y0, y1, z0, z1;
};

TEST(SlabTool, LinesAndHandlesFollowTheDragAndTheProjectionsAsAutoSlabsSays)
{
    // The steps of a row must be a move and then a release, because the checks below read the
    // move's effect at index 0 and the release's at index 1. An empty pressCursor stands for a
    // press that starts no drag.
    struct Case {
        const char* name;
        int viewType;
        QPoint press;
        int autoSlabs;
        std::vector<Step> steps;
        std::optional<DragCursor> pressCursor;
        Lines lines;
        bool restartOnMove, restartOnRelease;
    };
    // Against kLines, column 170 is past the partner at 160, so x0 stops 3 short of it at 157. In
    // AP the second coordinate is a slice, so 60 goes to z0. The lower handle stands at ((40 +
    // 160) / 2, 150), and moving it by (20, 10) shifts both pairs by that much. A move by 90 would
    // put x1 at 250, so the columns shift by 39 only, which leaves x1 at 199, the last pixel of
    // 200.
    const Case cases[] = {
        {"a column bound onto its partner", kViewCC, {45, 90}, 0, {MoveTo(170, 0), ReleaseAt(170, 0)},
         DragCursor::SizeWE, {157, 160, 30, 150, 20, 100}, false, false},
        {"a slice bound in AP moves vertically", kViewAP, {100, 24}, 0, {MoveTo(0, 60), ReleaseAt(0, 60)},
         DragCursor::SizeNS, {40, 160, 30, 150, 60, 100}, false, false},
        {"the handle moves both pairs", kViewCC, {100, 150}, 0, {MoveTo(120, 160), ReleaseAt(120, 160)},
         DragCursor::SizeAll, {60, 180, 40, 160, 20, 100}, false, false},
        {"the handle stops at the picture's edge", kViewCC, {100, 150}, 0, {MoveTo(190, 150), ReleaseAt(190, 150)},
         DragCursor::SizeAll, {79, 199, 30, 150, 20, 100}, false, false},
        {"AutoSlabs 2 recomputes on every move", kViewCC, {45, 90}, 2, {MoveTo(50, 90), ReleaseAt(50, 90)},
         DragCursor::SizeWE, {50, 160, 30, 150, 20, 100}, true, false},
        {"AutoSlabs 1 recomputes at the release", kViewCC, {45, 90}, 1, {MoveTo(50, 90), ReleaseAt(50, 90)},
         DragCursor::SizeWE, {50, 160, 30, 150, 20, 100}, false, true},
        {"a press on no line drags nothing", kViewCC, {100, 90}, 2, {MoveTo(10, 10), ReleaseAt(10, 10)},
         std::nullopt, {40, 160, 30, 150, 20, 100}, false, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row: the tool changes this object, and the result is read back
        // from it after the steps.
        SlabLines lines = kLines;
        SlabTool tool(lines);
        EXPECT_EQ(tool.Press({c.press, kView, false}, c.viewType, c.autoSlabs, QSize(200, 200)).cursor,
                  c.pressCursor)
            << c.name;
        const StepEffects effects = RunSteps(tool, c.steps, kView);
        const Lines got{lines.x0, lines.x1, lines.y0, lines.y1, lines.z0, lines.z1};
        EXPECT_EQ(std::tie(got.x0, got.x1, got.y0, got.y1, got.z0, got.z1),
                  std::tie(c.lines.x0, c.lines.x1, c.lines.y0, c.lines.y1, c.lines.z0, c.lines.z1))
            << c.name;
        EXPECT_EQ(effects.each[0].restartProjections, c.restartOnMove) << c.name;
        EXPECT_EQ(effects.each[1].restartProjections, c.restartOnRelease) << c.name;
        const bool dragged = c.pressCursor.has_value();
        // After a press that caught nothing, the move must ask for no repaint and the release for
        // no cursor; a real drag ends by putting the arrow back.
        EXPECT_EQ(effects.each[0].repaint, dragged ? kProjectionViews : 0u) << c.name;
        EXPECT_EQ(effects.each[1].cursor, dragged ? std::optional(DragCursor::Arrow) : std::nullopt) << c.name;
        EXPECT_FALSE(tool.Dragging()) << c.name;
    }
}

TEST(SlabTool, TheWaitCursorGoesOnceTheProjectionsAreDone)
{
    SlabLines lines = kLines;
    SlabTool tool(lines);
    // The order of these calls is the test: ProjectionsDone answers true once after a wait, and
    // false both before it and when asked again.
    EXPECT_FALSE(tool.ProjectionsDone()) << "nobody waited";
    EXPECT_EQ(tool.WaitForProjections().cursor, DragCursor::Wait);
    EXPECT_TRUE(tool.ProjectionsDone());
    EXPECT_FALSE(tool.ProjectionsDone());
}

// 200 columns, 160 rows and 100 slices at one view pixel a voxel: the boxes start at
// 10 % to 90 % of each axis.
ViewState EditState(double displayScale = 1.0)
{
    ViewState view;
    view.geometry.VolumeColumns = 200;
    view.geometry.VolumeRows = 160;
    view.geometry.VolumeSlices = 100;
    view.geometry.DisplayScale = displayScale;
    // Needs the geometry set above, from which it derives the boxes. As left, top, right, bottom
    // they are CC {20, 16, 180, 144}, AP {20, 10, 180, 90} and LL {16, 10, 144, 90}.
    SetViewBoxesAndSlabs(view);
    return view;
}

using Box = EditBox;

TEST(BoxEdgeTool, AnEdgeFollowsTheDragAndTheSharedCoordinatesFollowIt)
{
    // CC spans columns and rows, AP columns and slices, LL rows and slices. Each axis occurs in
    // two boxes, so a row lists all three although one edge is dragged.
    struct Case {
        const char* name;
        int viewType;
        QPoint press;
        std::vector<Step> steps;
        int edge;
        DragCursor cursor;
        Box cc, ap, ll;
    };
    // In the first row the width 121 - 20 = 101 becomes 104 in the CC box, which puts its right
    // edge at 20 + 104 = 124, while the AP box keeps the dragged 121.
    const Case cases[] = {
        {"CC right edge to 101 columns spans 104", kViewCC, {179, 80}, {MoveTo(121, 80), ReleaseAt(121, 80)},
         kBoxRight, DragCursor::SizeWE, {20, 16, 124, 144}, {20, 10, 121, 90}, {16, 10, 144, 90}},
        {"LL top edge moves the AP slices too", kViewLL, {80, 11}, {MoveTo(80, 30), ReleaseAt(80, 30)},
         kBoxTop, DragCursor::SizeNS, {20, 16, 180, 144}, {20, 30, 180, 90}, {16, 30, 144, 90}},
        {"AP left edge moves the CC columns", kViewAP, {21, 50}, {MoveTo(60, 50), ReleaseAt(60, 50)},
         kBoxLeft, DragCursor::SizeWE, {60, 16, 180, 144}, {60, 10, 180, 90}, {16, 10, 144, 90}},
    };
    for (const Case& c : cases) {
        ViewState view = EditState();
        BoxEdgeTool tool(view.marks.Boxes, view.geometry);
        EXPECT_EQ(tool.EdgeAt({c.press, kView, false}, c.viewType), c.edge) << c.name;
        EXPECT_EQ(tool.Press({c.press, kView, false}, c.viewType).cursor, c.cursor) << c.name;
        const StepEffects effects = RunSteps(tool, c.steps, kView);
        EXPECT_EQ(view.marks.Boxes.cc, c.cc) << c.name;
        EXPECT_EQ(view.marks.Boxes.ap, c.ap) << c.name;
        EXPECT_EQ(view.marks.Boxes.ll, c.ll) << c.name;
        EXPECT_EQ(effects.each[0].repaint, kProjectionViews) << c.name;
        EXPECT_EQ(effects.last().cursor, DragCursor::Arrow) << c.name;
        EXPECT_FALSE(tool.Dragging()) << c.name;
    }
}

TEST(BoxEdgeTool, APressAwayFromTheEdgesOrOutsideTheProjectionsDragsNothing)
{
    ViewState view = EditState();
    const ViewState before = view;
    BoxEdgeTool tool(view.marks.Boxes, view.geometry);
    // (100, 80) is clear of the CC edges at 20, 180, 16 and 144; the other two views are no
    // projections. The steps after each press show that it left no drag open.
    for (int viewType : {int(kViewCC), int(kViewRendered), int(kViewAxial)}) {
        EXPECT_EQ(tool.Press(At(100, 80, kView), viewType), ToolEffect{});
        EXPECT_EQ(RunSteps(tool, {MoveTo(20, 20), ReleaseAt(20, 20)}, kView).merged, ToolEffect{});
    }
    EXPECT_EQ(view.marks.Boxes.cc, before.marks.Boxes.cc);
    EXPECT_EQ(view.marks.Boxes.ap, before.marks.Boxes.ap);
}

TEST(BoxEdgeTool, BoxesNotDraggedKeepTheirVoxelsBelowOnePixelAVoxel)
{
    ViewState view = EditState(0.35);
    const ViewState before = view;
    BoxEdgeTool tool(view.marks.Boxes, view.geometry);
    // The "CC" right edge (column 180) is drawn at pixel 63.
    ASSERT_EQ(tool.Press(At(62, 30, kView), kViewCC).cursor, DragCursor::SizeWE);
    // Several steps give rounding the chance to build up: the AP top at slice 10 lies at 3.5
    // pixels, and a round trip through pixel 3 would return 3 / 0.35, slice 8. The exact
    // comparisons below would catch that. Pixel 40 is about column 114, hence the bound of 120.
    RunSteps(tool, {MoveTo(50, 30), MoveTo(40, 30), ReleaseAt(40, 30)}, kView);
    EXPECT_LT(view.marks.Boxes.cc.right, 120);
    EXPECT_LT(view.marks.Boxes.ap.right, 120) << "the columns are shared";
    EXPECT_EQ(view.marks.Boxes.ll, before.marks.Boxes.ll);
    EXPECT_EQ(view.marks.Boxes.ap.top, before.marks.Boxes.ap.top);
    EXPECT_EQ(view.marks.Boxes.ap.bottom, before.marks.Boxes.ap.bottom);
}

TEST(FreehandTool, TheOutlineTakesEveryPositionInVoxelsAndTheCCBoxFollowsIt)
{
    ViewState view = EditState(0.5);
    const Box ap = view.marks.Boxes.ap;
    FreehandTool tool(view.marks.FreehandOutline, view.marks.Boxes, view.geometry);
    EXPECT_EQ(tool.Press(At(40, 40, kView)).repaint, kProjectionViews);
    const StepEffects effects = RunSteps(tool, {MoveTo(60, 50), MoveTo(500, 500), ReleaseAt(50, 70)}, kView);
    // The third point was kept inside the view (196, 196 in view pixels).
    const std::vector<QPoint> outline{{80, 80}, {120, 100}, {392, 392}, {100, 140}};
    // At scale 0.5 pixel (40, 40) becomes voxel (80, 80). The press and the release add a point
    // each, as the moves do, which makes four. The outline is not limited to the volume: 392 is
    // past its 200 columns.
    EXPECT_EQ(view.marks.FreehandOutline, outline);
    // The "CC" box spans the view pixels the drag passed, in voxels and within the volume.
    EXPECT_EQ(view.marks.Boxes.cc, (Box{81, 81, 200, 160}));
    // Unlike an edge drag, the outline leaves the AP box alone, although the two boxes share the
    // columns.
    EXPECT_EQ(view.marks.Boxes.ap, ap);
    EXPECT_EQ(effects.last().cursor, DragCursor::Arrow);
    EXPECT_FALSE(tool.Dragging());
    EXPECT_EQ(RunSteps(tool, {MoveTo(10, 10)}, kView).merged, ToolEffect{});

    tool.Press(At(20, 20, kView));
    EXPECT_EQ(view.marks.FreehandOutline, std::vector<QPoint>{QPoint(40, 40)}) << "a new press starts a new outline";
}

}  // namespace
