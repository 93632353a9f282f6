// The rendered view's zoom, pan and rotation drags, and the removal click: tables of
// event sequences against a view state.

#include "lumivol/tools/PanDragTool.h"
#include "lumivol/tools/RemovalTool.h"
#include "lumivol/tools/RotationTool.h"
#include "lumivol/tools/ZoomDragTool.h"
#include "lumivol/tools/tests/ToolSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace lumivol;

namespace {

// The rotation cases depend on this size: 400 pixels across or 300 down make a full turn of 360
// degrees.
const QSize kFrame(400, 300);

// Only whole steps count: 45 pixels make 2, from 1.0 by way of 1.5 to 2.0. A zoom of 1.23 matches
// no step and gets a start past the table's end, so a move of a single pixel, itself no step,
// already brings the last zoom, 5.5.
TEST(ZoomDragTool, OneStepPerTwentyPixelsFromTheStepAtThePress)
{
    struct Case {
        const char* name;
        double startZoom;
        std::vector<Step> steps;
        double zoom;
    };
    const Case cases[] = {
        {"45 pixels down from 1.0", 1.0, {MoveTo(0, 45)}, 2.0},
        {"200 pixels up stops at the first step", 1.0, {MoveTo(0, -200)}, 0.6},
        {"a zoom off the steps starts past the last", 1.23, {MoveTo(0, 1)}, 5.5},
        {"relative to the press", 1.0, {MoveTo(0, 300), MoveTo(0, 20)}, 1.5},
        {"nothing after the release", 1.0, {ReleaseAt(0, 0), MoveTo(0, 100)}, 1.0},
    };
    for (const Case& c : cases) {
        ViewState view;
        // Set before the press, which looks up the step the whole drag counts from. The tool keeps
        // a reference to this state and writes the zoom straight into it.
        view.rendered.ZoomFactor = c.startZoom;
        ZoomDragTool tool(view.rendered);
        tool.Press(At(0, 0, kFrame));
        const StepEffects effects = RunSteps(tool, c.steps, kFrame);
        EXPECT_DOUBLE_EQ(view.rendered.ZoomFactor, c.zoom) << c.name;
        // A drag released before its first move must neither rescale the picture nor repaint the
        // view.
        const bool moved = c.steps.front().kind == Step::Move;
        EXPECT_EQ(effects.merged.rezoomRendered, moved) << c.name;
        EXPECT_EQ(effects.merged.repaint, moved ? ViewBit(kViewRendered) : 0u) << c.name;
    }
}

// The mouse distance is divided by the display scale: 7 pixels right are 14 volume pixels, from 10
// to 24, and 3 down are 6, from -4 to 2. A second move replaces the first: 3 pixels left of the
// press gives 10 - 6 = 4.
TEST(PanDragTool, ThePictureFollowsTheMouseInVolumePixels)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int panX, panY;
    };
    // Half a view pixel a volume pixel, from a pan of (10, -4).
    const Case cases[] = {
        {"right and down", {MoveTo(7, 3)}, 24, 2},
        {"relative to the press", {MoveTo(100, 100), MoveTo(-3, 0)}, 4, -4},
        {"nothing after the release", {ReleaseAt(0, 0), MoveTo(50, 50)}, 10, -4},
    };
    for (const Case& c : cases) {
        ViewState view;
        view.geometry.DisplayScale = 0.5;
        view.rendered.PanX = 10;
        view.rendered.PanY = -4;
        PanDragTool tool(view.rendered, view.geometry);
        tool.Press(At(0, 0, kFrame));
        RunSteps(tool, c.steps, kFrame);
        EXPECT_EQ(view.rendered.PanX, c.panX) << c.name;
        EXPECT_EQ(view.rendered.PanY, c.panY) << c.name;
    }
}

// Angles are not wrapped at 360: a full width takes y from 20 to 380, and with the modifier z from
// 30 to -330. Half the height, 150 pixels, adds 180 to x.
TEST(RotationTool, TurnsFromThePressAnglesAndHandsThemOverAtTheRelease)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        ViewAngles angles;
    };
    // From the engine's (10, 20, 30), over a view of 400 x 300 pixels.
    const Case cases[] = {
        {"the full width turns about y", {MoveTo(400, 0)}, {10, 380, 30}},
        {"with the modifier about z", {MoveTo(400, 0, true)}, {10, 20, -330}},
        {"the full height turns about x", {MoveTo(0, 150)}, {190, 20, 30}},
        {"relative to the press", {MoveTo(100, 100), MoveTo(200, 0)}, {10, 200, 30}},
    };
    for (const Case& c : cases) {
        RotationTool tool;
        // The tool is given the engine's angles at the press and turns its own copy, so a drag
        // needs no further query.
        EXPECT_EQ(tool.Press(At(0, 0, kFrame), {10, 20, 30}), ToolEffect{}) << c.name;
        const StepEffects effects = RunSteps(tool, c.steps, kFrame);
        EXPECT_EQ(tool.Angles(), c.angles) << c.name;
        EXPECT_TRUE(effects.last().renderDrag) << c.name;
        EXPECT_FALSE(effects.merged.commitAngles) << "the engine keeps its angles during the drag: " << c.name;
        // The tables hold moves only, so this is the release that ends the drag, and the one place
        // where the angles are handed over.
        EXPECT_TRUE(tool.Release(At(0, 0, kFrame)).commitAngles) << c.name;
        // The angles must stay readable after the release, since the effect only says that they
        // are to be taken, not what they are.
        EXPECT_EQ(tool.Angles(), c.angles) << c.name;
        // A second release without a press must not commit again.
        EXPECT_EQ(RunSteps(tool, {MoveTo(50, 50), ReleaseAt(50, 50)}, kFrame).merged, ToolEffect{}) << c.name;
    }
}

// Three slices of 4 x 4 values: an object of value 1000 in column 1 of every slice, and
// one voxel of the same value apart from it in the last column of slice 1.
struct SmallVolume {
    SmallVolume()
    {
        for (int s = 0; s < 3; ++s) {
            std::vector<int16_t>& slice = slices[size_t(s)];
            slice.assign(16, 0);
            for (int r = 0; r < 4; ++r)
                slice[size_t(r * 4 + 1)] = 1000;
            // Taken after the slice has its size: resizing it later would leave this pointer
            // dangling. A copy of the struct would likewise still point into the original's
            // slices.
            pointers[size_t(s)] = slice.data();
        }
        // Slice 1 is index 0. Column 2 between this voxel and the object holds 0, so the two don't
        // touch.
        slices[0][3] = 1000;
    }
    // The removal writes through these pointers, which is how count sees its result.
    RemovalVolume volume() const { return {pointers.data(), 3, 4, 4}; }
    int count(int16_t value) const
    {
        int n = 0;
        for (const std::vector<int16_t>& slice : slices)
            n += int(std::count(slice.begin(), slice.end(), value));
        return n;
    }
    std::array<std::vector<int16_t>, 3> slices;
    std::array<int16_t*, 3> pointers{};
};

// Two pixels a voxel put the click (3, 5) on column 1, row 2, and the object there has 4 voxels in
// each of 3 slices: 12. The click (7, 0) hits the lone voxel, and (0, 0) a value of 0, below the
// range's 500.
TEST(RemovalTool, AClickCutsTheConnectedObjectUnderItOutOfTheVolume)
{
    struct Case {
        const char* name;
        QPoint click;  // on a display of 8 x 8 pixels: two a voxel
        int slice;
        int64_t removed;
    };
    const Case cases[] = {
        {"the column from slice 2", {3, 5}, 2, 12},
        {"the lone voxel of slice 1", {7, 0}, 1, 1},
        {"a voxel outside the range", {0, 0}, 3, 0},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because a removal overwrites the values.
        SmallVolume volume;
        ViewState view;
        view.geometry.VolumeColumns = view.geometry.VolumeRows = 4;
        view.geometry.VolumeSlices = 3;
        view.geometry.DisplayWidth = view.geometry.DisplayHeight = 8;
        view.geometry.CurrentSlice = c.slice;
        RemovalTool tool;
        const ToolEffect effect = tool.Press(At(c.click.x(), c.click.y(), QSize(8, 8)), view.geometry, volume.volume(),
                                             RemovalRange{500, 2000, -1000});
        EXPECT_EQ(tool.Removed(), c.removed) << c.name;
        // No voxel starts at -1000, so this counts exactly those the removal has filled.
        EXPECT_EQ(volume.count(-1000), c.removed) << c.name;
        // Both are requested even when the click removed nothing.
        EXPECT_TRUE(effect.showSlice && effect.restartProjections) << c.name;
    }
}

}  // namespace
