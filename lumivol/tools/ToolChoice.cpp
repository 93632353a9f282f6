/*
 * Decides from a snapshot of the button-down what the drag will do; the first matching rule wins,
 * so the order of the checks is the priority. The functions keep no state.
 */
#include "lumivol/tools/ToolChoice.h"

#include "lumivol/view/SlabLines.h"
#include "lumivol/view/VolumeEditBoxes.h"

namespace lumivol {

namespace {

bool ProjectionView(int viewType)
{
    return viewType == kViewCC || viewType == kViewAP || viewType == kViewLL;
}

LeftDrag SlabDrag(const ButtonDownState& s)
{
    // A handle counts without a check of the view, while a line needs a projection view as well.
    if (!s.slabsOn || !(s.onSlabHandle || (s.slabLine != kNoSlabLine && ProjectionView(s.viewType))))
        return LeftDrag::None;
    // This is not None, so the press ends here and does not fall through to a box edge or tool
    // beneath the slab.
    if (s.projectionsRunning)
        return LeftDrag::WaitForProjections;
    return s.onSlabHandle ? LeftDrag::SlabHandle : LeftDrag::SlabLine;
}

LeftDrag ToolDrag(int toolIndex)
{
    switch (toolIndex) {
    case 0:
        return LeftDrag::Paging;
    case 1:
        return LeftDrag::WindowLevel;
    case 2:
        return LeftDrag::Region;
    case 3:
        return LeftDrag::Distance;
    default:
        return LeftDrag::None;
    }
}

}  // namespace

LeftDrag ChooseLeftDrag(const ButtonDownState& s)
{
    if (!s.datasetLoaded || s.viewType < 0)
        return LeftDrag::None;
    if (s.identifyRemoving && s.viewType == 0)
        return LeftDrag::RemoveObject;
    const LeftDrag slab = SlabDrag(s);
    if (slab != LeftDrag::None)
        return slab;
    // On the "CC" view the freehand outline switches the box edges off, so a drag may begin on an
    // edge; on "AP" and "LL" the edges still respond.
    const bool freehandHere = s.freehandChecked && s.viewType == kViewCC;
    if (!freehandHere && ProjectionView(s.viewType) && s.boxEdge != kNoBoxEdge)
        return LeftDrag::BoxEdge;
    if (freehandHere)
        return LeftDrag::Freehand;
    if (s.viewType == 2)
        return LeftDrag::RenderedView;
    // Projection views get here too when nothing was hit: view 3 with tool 1 starts a window/level
    // drag.
    return ToolDrag(s.toolIndex);
}

DragCursor SlabLineCursor(int code, int viewType)
{
    if (code == kNoSlabLine)
        return DragCursor::Arrow;
    // The same line code can need a different cursor in another view, so the view is part of the
    // test.
    return SlabLineIsVertical(code, viewType) ? DragCursor::SizeWE : DragCursor::SizeNS;
}

DragCursor BoxEdgeCursor(int edge)
{
    switch (edge) {
    case kBoxTop:
    case kBoxBottom:
        return DragCursor::SizeNS;
    case kBoxLeft:
    case kBoxRight:
        return DragCursor::SizeWE;
    default:
        return DragCursor::Arrow;
    }
}

}  // namespace lumivol
