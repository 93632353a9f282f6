// Paging, window/level, the region of interest and the distance: each drag as a table
// of event sequences against a view state.

#include "lumivol/tools/DistanceTool.h"
#include "lumivol/tools/PagingTool.h"
#include "lumivol/tools/RegionTool.h"
#include "lumivol/tools/WindowLevelTool.h"
#include "lumivol/tools/tests/ToolSequence.h"

#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumivol;

namespace {

// The clamping cases depend on this size: the last pixel is 199, so a point held 3 pixels inside
// the view ends at 196 at most.
const QSize kView(200, 200);

// The effect expected of a page turn. Cases compare it with the merged effect as a whole, so a
// repaint or another request beside showSlice fails them too.
ToolEffect ShowSlice()
{
    ToolEffect e;
    e.showSlice = true;
    return e;
}

// Whole steps of 3 pixels count from the press at y 100: 10 pixels up is 3 slices, 5 to 8, and 2
// pixels is none. In the relative case the first move reaches slice 15, and the second, 6 pixels
// above the press, goes to 7; adding up from the last move would give another slice.
TEST(PagingTool, MovingUpPagesForwardOneSliceEveryThreePixels)
{
    struct Case {
        const char* name;
        int viewType;
        std::vector<Step> steps;
        int slice;  // from slice 5 of 20
        ToolEffect merged;
    };
    const Case cases[] = {
        {"10 pixels up", kViewAxial, {MoveTo(50, 90)}, 8, ShowSlice()},
        {"2 pixels up is no step", kViewAxial, {MoveTo(50, 98)}, 5, {}},
        {"far down stops at the first slice", kViewAxial, {MoveTo(50, 190), MoveTo(50, 400)}, 1, ShowSlice()},
        {"far up stops at the last slice", kViewAxial, {MoveTo(50, -500)}, 20, ShowSlice()},
        {"relative to the press, not to the last move", kViewAxial, {MoveTo(50, 70), MoveTo(50, 94)}, 7, ShowSlice()},
        {"nothing after the release", kViewAxial, {ReleaseAt(50, 100), MoveTo(50, 40)}, 5, {}},
        {"a projection view pages nothing", kViewCC, {MoveTo(50, 40)}, 5, {}},
    };
    for (const Case& c : cases) {
        // Slices are numbered from 1, so the clamped cases end at 1 and 20, not at 0 and 19.
        VolumeGeometry volume;
        volume.VolumeSlices = 20;
        volume.CurrentSlice = 5;
        PagingTool tool(volume);
        // The view type is handed over at the press alone; the moves don't carry it, so the tool
        // has to remember whether this drag pages.
        EXPECT_EQ(tool.Press(At(50, 100, kView), c.viewType), ToolEffect{}) << c.name;
        const StepEffects effects = RunSteps(tool, c.steps, kView);
        EXPECT_EQ(volume.CurrentSlice, c.slice) << c.name;
        EXPECT_EQ(effects.merged, c.merged) << c.name;
    }
}

class WindowLevelToolTest : public ::testing::Test {
protected:
    WindowLevelToolTest()
    {
        windows.WindowWidths[3] = 400;
        windows.WindowLevels[3] = 40;
    }
    // A profile of this test's own: the combined windows start from their defaults.
    platform::Profile profile{"Norvane", "WindowLevelToolTest"};
    // Declared after the profile because it takes its address: members are built in this order and
    // destroyed in reverse, so the profile exists for the whole life of the settings.
    WindowLevelSettings windows{&profile};
};

// The limits are applied after the 20 steps a pixel: 50 - 60 gives -10, held at 2; 32000 + 110 x
// 20 gives 34200, held at 32767; and 40 + 5010 x 20 is far past the level's 16-bit range.
TEST_F(WindowLevelToolTest, RightNarrowsAndUpRaisesTwentyStepsAPixel)
{
    struct Case {
        const char* name;
        int startWidth;
        std::vector<Step> steps;
        int width, level;
    };
    const Case cases[] = {
        {"3 pixels right", 400, {MoveTo(13, 10)}, 340, 40},
        {"2 pixels up", 400, {MoveTo(10, 8)}, 400, 80},
        {"left widens, down lowers", 400, {MoveTo(5, 15)}, 500, -60},
        {"a width of 50 dragged 3 right stays 2 wide", 50, {MoveTo(13, 10)}, 2, 40},
        {"the width stops at 32767", 32000, {MoveTo(-100, 10)}, 32767, 40},
        {"the level stops at the 16-bit range", 400, {MoveTo(10, -5000)}, 400, 32767},
        {"relative to the press", 400, {MoveTo(50, 50), MoveTo(11, 10)}, 380, 40},
        {"nothing after the release", 400, {ReleaseAt(10, 10), MoveTo(60, 10)}, 400, 40},
    };
    for (const Case& c : cases) {
        // The fixture's settings outlive each pass of the loop, so both values are set again;
        // otherwise a case would start from the window the previous drag left.
        windows.WindowWidths[3] = qint16(c.startWidth);
        windows.WindowLevels[3] = 40;
        WindowLevelTool tool(windows, &profile);
        tool.Press(At(10, 10, kView), WindowTarget{3, std::nullopt, CombinedWindowKind::Soft});
        const StepEffects effects = RunSteps(tool, c.steps, kView);
        EXPECT_EQ(windows.WindowWidths[3], c.width) << c.name;
        EXPECT_EQ(windows.WindowLevels[3], c.level) << c.name;
        // This holds in the release case as well, where no move took effect: the tool then reports
        // the window read at the press.
        EXPECT_EQ(tool.Window().width, c.width) << c.name;
        // The first step tells whether the drag moved at all: the one case that begins with a
        // release must ask for no new window.
        EXPECT_EQ(effects.merged.rewindow, c.steps.front().kind == Step::Move) << c.name;
    }
}

TEST_F(WindowLevelToolTest, TheCombinedWindowChangesInTheSettingsAndNotTheViewsWindows)
{
    WindowLevelTool tool(windows, &profile);
    // The index is 3 here too, but a set combined view takes precedence over it, which is why the
    // last two checks find window 3 unchanged.
    tool.Press(At(10, 10, kView), WindowTarget{3, CombinedView::AP, CombinedWindowKind::Soft});
    // The "AP" soft window starts from its default, 2350 wide at 1250.
    const StepEffects effects = RunSteps(tool, {MoveTo(11, 11)}, kView);
    // Read back from the profile and not from the tool, so the check fails if the drag changes
    // only the tool's own copy. One pixel right and one down take 20 off both 2350 and 1250.
    const CombinedWindow stored =
        ReadCombinedWindow(CombinedView::AP, CombinedWindowKind::Soft, CombinedDefaults::MouseTool, &profile);
    EXPECT_EQ(stored.width, 2330);
    EXPECT_EQ(stored.centre, 1230);
    EXPECT_TRUE(effects.last().recombine);
    EXPECT_FALSE(effects.last().rewindow);
    EXPECT_EQ(windows.WindowWidths[3], 400);
    EXPECT_EQ(windows.WindowLevels[3], 40);
}

// The slice is 100 x 100 voxels on a display of 200 x 200 pixels; value 10 x column - row.
struct RegionCase {
    const char* name;
    QPoint press;
    std::vector<Step> steps;
    // The corners the tool reports after the last step. Once released, start is the top left
    // corner and end the bottom right, whichever way the mouse went.
    QPoint start, end;
    bool done;
};

// In the clamped case (250, -20) becomes (196, 3). With the press at (10, 10) the release then
// swaps only the y values, giving (10, 3) to (196, 10): each axis is ordered by itself.
TEST(RegionTool, TheRectangleFollowsTheMouseInsideTheViewAndIsOrderedAtTheRelease)
{
    const RegionCase cases[] = {
        {"dragged down and right", {10, 10}, {MoveTo(40, 30), ReleaseAt(40, 30)}, {10, 10}, {40, 30}, true},
        {"dragged up and left", {40, 30}, {MoveTo(10, 10), ReleaseAt(10, 10)}, {10, 10}, {40, 30}, true},
        {"kept 3 pixels inside the view", {10, 10}, {MoveTo(250, -20), ReleaseAt(250, -20)}, {10, 3}, {196, 10}, true},
        {"still being dragged", {10, 10}, {MoveTo(60, 70)}, {10, 10}, {60, 70}, false},
    };
    for (const RegionCase& c : cases) {
        RegionTool tool;
        tool.Press({c.press, kView, false});
        const StepEffects effects = RunSteps(tool, c.steps, kView);
        EXPECT_EQ(tool.Start(), c.start) << c.name;
        EXPECT_EQ(tool.End(), c.end) << c.name;
        EXPECT_EQ(tool.Done(), c.done) << c.name;
        // The rectangle is shown while it is being dragged as well as when finished, so Shown
        // can't stand in for Done.
        EXPECT_TRUE(tool.Shown()) << c.name;
        EXPECT_EQ(effects.last().repaint, ViewBit(kViewAxial)) << c.name;
    }
}

// One tool goes through all its states in turn: dragging, finished, taken away. The order of the
// steps matters, since the second press means something else than the first only because a
// finished region exists.
TEST(RegionTool, APressOnAFinishedRegionOnlyTakesItAway)
{
    std::vector<int16_t> values(100 * 100);
    for (int r = 0; r < 100; ++r)
        for (int col = 0; col < 100; ++col)
            values[size_t(r * 100 + col)] = int16_t(10 * col - r);
    // The slice only points at the values, so the vector has to outlive every call that gets it.
    const RoiSlice slice{values.data(), 100, 100, 0.5, 0.5};
    // Two display pixels make a voxel, so the point (20, 20) falls in column 10, row 10, whose
    // value is 10 x 10 - 10 = 90.
    const VoxelScale scale = VoxelScale::Axial(100, 100, 200, 200);

    RegionTool tool;
    tool.Press(At(20, 20, kView));
    EXPECT_FALSE(tool.Statistics(slice, scale).has_value()) << "not finished yet";
    RunSteps(tool, {MoveTo(20, 20), ReleaseAt(20, 20)}, kView);
    const std::optional<RoiStatistics> one = tool.Statistics(slice, scale);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->count, 1);
    EXPECT_EQ(one->mean, 10 * 10 - 10);

    // Taking the region away still needs a repaint, or its rectangle would stay on the screen.
    EXPECT_EQ(tool.Press(At(80, 80, kView)).repaint, ViewBit(kViewAxial));
    EXPECT_FALSE(tool.Shown());
    EXPECT_FALSE(tool.Statistics(slice, scale).has_value());
    EXPECT_EQ(RunSteps(tool, {MoveTo(90, 90), ReleaseAt(90, 90)}, kView).merged, ToolEffect{})
        << "the press that took the region away starts no drag";
}

// A pixel is 2 voxels of 0.2 mm, so 0.4 mm: the 3-4-5 line is 50 pixels, 20 mm. In the last case
// the end stays at the press, because a release doesn't move it to its own point.
TEST(DistanceTool, TheEndFollowsTheMouseInTheViewOfThePress)
{
    struct Case {
        const char* name;
        int viewType;
        std::vector<Step> steps;
        QPoint end;
        double length;  // voxels of the projection view are twice its pixels, 0.2 mm each
    };
    const Case cases[] = {
        {"a 3-4-5 line", kViewAP, {MoveTo(40, 50), ReleaseAt(40, 50)}, {40, 50}, 20.0},
        {"kept inside the view", kViewLL, {MoveTo(10, 500), ReleaseAt(10, 500)}, {10, 196}, 0.4 * 186},
        {"the release ends it", kViewAP, {ReleaseAt(40, 50), MoveTo(100, 100)}, {10, 10}, 0.0},
    };
    const VoxelScale scale = VoxelScale::Projection(400, 200, 200);
    for (const Case& c : cases) {
        DistanceTool tool;
        EXPECT_EQ(tool.Press(At(10, 10, kView), c.viewType).repaint, ViewBit(c.viewType)) << c.name;
        RunSteps(tool, c.steps, kView);
        EXPECT_EQ(tool.View(), c.viewType) << c.name;
        EXPECT_EQ(tool.End(), c.end) << c.name;
        // A line of no length still has a value, 0.0; this is an assertion because the next line
        // dereferences the result.
        ASSERT_TRUE(tool.Length(scale, 0.2).has_value()) << c.name;
        EXPECT_NEAR(*tool.Length(scale, 0.2), c.length, 1e-9) << c.name;
    }
    // Without a press there is no line at all, which is told apart from a line of length 0.
    EXPECT_FALSE(DistanceTool().Length(scale, 0.2).has_value());
}

}  // namespace
