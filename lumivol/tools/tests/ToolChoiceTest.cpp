/*
 * Checks how a button press is turned into one kind of drag, and which cursor announces a resize.
 * The choice depends only on a snapshot of the state at the press, so each row sets conditions
 * that compete and names the winner. Slab handles come before slab lines, lines before box edges,
 * and the selected tool decides only when none of these is hit.
 */
#include "lumivol/tools/ToolChoice.h"
#include "lumivol/view/SlabLines.h"
#include "lumivol/view/VolumeEditBoxes.h"

#include <gtest/gtest.h>

using namespace lumivol;

namespace {

// Everything not set here keeps its default, so a case has to switch on each hit or mode it is
// about.
ButtonDownState Loaded(int viewType, int toolIndex = 0)
{
    ButtonDownState s;
    s.datasetLoaded = true;
    s.viewType = viewType;
    s.toolIndex = toolIndex;
    return s;
}

TEST(ChooseLeftDrag, FollowsTheOrderOfPrecedence)
{
    struct Case {
        const char* name;
        ButtonDownState state;
        LeftDrag expected;
    };
    // Takes the state by value: the shared base stays as it is for the following rows.
    auto with = [](ButtonDownState s, auto change) {
        change(s);
        return s;
    };
    // With nothing hit, this state gives WindowLevel, as the row with slabs off shows; any other
    // result in its rows comes from the condition added.
    const ButtonDownState cc = Loaded(kViewCC, 1);
    const Case cases[] = {
        {"no dataset", ButtonDownState{}, LeftDrag::None},
        {"outside every view", Loaded(-1), LeftDrag::None},
        {"removal on the slice", with(Loaded(0, 2), [](auto& s) { s.identifyRemoving = true; }), LeftDrag::RemoveObject},
        {"handle before line", with(cc, [](auto& s) { s.slabsOn = true; s.onSlabHandle = true; s.slabLine = kSlabX0; }),
         LeftDrag::SlabHandle},
        {"line before box edge", with(cc, [](auto& s) { s.slabsOn = true; s.slabLine = kSlabY1; s.boxEdge = kBoxTop; }),
         LeftDrag::SlabLine},
        {"slab hit while projections run", with(cc, [](auto& s) { s.slabsOn = true; s.slabLine = kSlabY1; s.projectionsRunning = true; }),
         LeftDrag::WaitForProjections},
        {"slab lines ignored with slabs off", with(cc, [](auto& s) { s.slabLine = kSlabY1; }), LeftDrag::WindowLevel},
        {"box edge", with(cc, [](auto& s) { s.boxEdge = kBoxLeft; }), LeftDrag::BoxEdge},
        {"freehand in CC wins over a box edge", with(cc, [](auto& s) { s.freehandChecked = true; s.boxEdge = kBoxLeft; }),
         LeftDrag::Freehand},
        {"freehand checked, box edge in AP", with(Loaded(kViewAP, 1), [](auto& s) { s.freehandChecked = true; s.boxEdge = kBoxTop; }),
         LeftDrag::BoxEdge},
        {"rendered view", Loaded(2, 1), LeftDrag::RenderedView},
        {"paging", Loaded(0, 0), LeftDrag::Paging},
        {"region", Loaded(0, 2), LeftDrag::Region},
        {"distance in LL", Loaded(kViewLL, 3), LeftDrag::Distance},
        {"no tool chosen", Loaded(0, -1), LeftDrag::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLeftDrag(c.state), c.expected) << c.name;
}

// A slab line's cursor depends on the view as well: the Y lines are moved up and down in CC but
// sideways in LL. Box edges need no view.
TEST(DragCursors, ResizeAcrossTheLineOrEdge)
{
    EXPECT_EQ(SlabLineCursor(kSlabX0, kViewCC), DragCursor::SizeWE);
    EXPECT_EQ(SlabLineCursor(kSlabY0, kViewCC), DragCursor::SizeNS);
    EXPECT_EQ(SlabLineCursor(kSlabY1, kViewLL), DragCursor::SizeWE);
    EXPECT_EQ(SlabLineCursor(kSlabZ0, kViewAP), DragCursor::SizeNS);
    EXPECT_EQ(SlabLineCursor(kNoSlabLine, kViewAP), DragCursor::Arrow);
    EXPECT_EQ(BoxEdgeCursor(kBoxTop), DragCursor::SizeNS);
    EXPECT_EQ(BoxEdgeCursor(kBoxBottom), DragCursor::SizeNS);
    EXPECT_EQ(BoxEdgeCursor(kBoxLeft), DragCursor::SizeWE);
    EXPECT_EQ(BoxEdgeCursor(kBoxRight), DragCursor::SizeWE);
}

}  // namespace
