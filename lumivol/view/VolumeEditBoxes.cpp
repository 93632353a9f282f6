/*
 * Finds which edge of a projection view's box the mouse is on and moves that edge. Each box exists
 * twice, in voxels and in view pixels. A drag writes the mouse position into one view box, copies
 * the shared coordinates to the other two views, converts all three to limited voxels and then
 * derives the view boxes from those voxels again. The pixel boxes can therefore be rebuilt from
 * the voxel boxes and the display scale at any time.
 */
#include "lumivol/view/VolumeEditBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace lumivol {

namespace {

bool Near(int a, int b)
{
    // The comparison is strict: 9 pixels away is a hit, 10 is not.
    return std::abs(a - b) < kSlabHitDistance;
}

bool Between(int v, int a, int b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}

int& EdgeOf(EditBox& box, int edge)
{
    // Returns a reference so that a drag can assign to the edge in place; DragBoxEdge rejects
    // codes outside the edge range beforehand, because the default would turn them into the left
    // edge.
    switch (edge) {
    case kBoxTop:
        return box.top;
    case kBoxRight:
        return box.right;
    case kBoxBottom:
        return box.bottom;
    default:
        return box.left;
    }
}

// The view boxes' shared coordinates: the "CC" columns are the "AP" columns, the "CC"
// rows the "LL" columns (its horizontal axis is the rows), and "AP" and "LL" share the
// slices.
void ShareCoordinates(VolumeEditBoxes& b, int viewType)
{
    // The dragged view is the source. A drag in "CC" leaves the slice edges of the other two views
    // alone, since "CC" does not show that axis.
    switch (viewType) {
    case kViewCC:
        b.apView.left = b.ccView.left;
        b.apView.right = b.ccView.right;
        b.llView.left = b.ccView.top;
        b.llView.right = b.ccView.bottom;
        break;
    case kViewAP:
        b.ccView.left = b.apView.left;
        b.ccView.right = b.apView.right;
        b.llView.top = b.apView.top;
        b.llView.bottom = b.apView.bottom;
        break;
    case kViewLL:
        b.ccView.top = b.llView.left;
        b.ccView.bottom = b.llView.right;
        b.apView.top = b.llView.top;
        b.apView.bottom = b.llView.bottom;
        break;
    default:
        break;
    }
}

// Restores left <= right and top <= bottom after an edge was dragged past its opposite.
void Order(EditBox& box)
{
    if (box.left > box.right)
        std::swap(box.left, box.right);
    if (box.top > box.bottom)
        std::swap(box.top, box.bottom);
}

int ToVoxel(int view, double scale)
{
    // Takes the centre of the pixel: at scale 0.5, pixel 10 gives 10.5 / 0.5 = voxel 21, and
    // ToView brings 21 back to pixel 10. A scale of zero or less gives 0 instead of dividing by
    // it.
    return scale > 0 ? int((view + 0.5) / scale) : 0;
}

EditBox ToVoxels(const EditBox& view, double scale)
{
    return EditBox{ToVoxel(view.left, scale), ToVoxel(view.top, scale), ToVoxel(view.right, scale),
                   ToVoxel(view.bottom, scale)};
}

void LimitVoxels(EditBox& box, int horizontalCount, int verticalCount)
{
    box.left = std::max(box.left, 1);
    box.top = std::max(box.top, 1);
    box.right = std::min(box.right, horizontalCount);
    box.bottom = std::min(box.bottom, verticalCount);
    Order(box);
}

EditBox ToView(const EditBox& voxels, double scale, int horizontalCount, int verticalCount)
{
    // Marks the voxel's centre, so at scale 2 both pixels 10 and 11, which read as voxel 5, come
    // back as pixel 11.
    auto at = [scale](int v) { return int((v + 0.5) * scale); };
    EditBox view{std::max(at(voxels.left), 1), std::max(at(voxels.top), 1),
                 std::min(at(voxels.right), int(horizontalCount * scale)),
                 std::min(at(voxels.bottom), int(verticalCount * scale))};
    Order(view);
    return view;
}

}  // namespace

EditBox& ProjectionBoxes::Of(int viewType)
{
    return viewType == kViewAP ? ap : viewType == kViewLL ? ll : cc;
}

const EditBox& ProjectionBoxes::Of(int viewType) const
{
    return const_cast<ProjectionBoxes*>(this)->Of(viewType);
}

VolumeEditBoxes BoxesInView(const ProjectionBoxes& boxes, double displayScale, const VolumeExtent& extent)
{
    VolumeEditBoxes b;
    // Assigns just the voxel part of the result; BoxToDisplay then fills in the view boxes.
    static_cast<ProjectionBoxes&>(b) = boxes;
    BoxToDisplay(b, displayScale, extent);
    return b;
}

EditBox& VolumeEditBoxes::View(int viewType)
{
    return viewType == kViewAP ? apView : viewType == kViewLL ? llView : ccView;
}

const EditBox& VolumeEditBoxes::View(int viewType) const
{
    return const_cast<VolumeEditBoxes*>(this)->View(viewType);
}

int BoxHitTest(const VolumeEditBoxes& boxes, int viewType, QPoint point)
{
    // View would answer an unknown type with the "CC" box, so other views have to be turned away
    // first.
    if (viewType != kViewCC && viewType != kViewAP && viewType != kViewLL)
        return kNoBoxEdge;
    const EditBox& box = boxes.View(viewType);
    const bool inRows = Between(point.y(), box.top, box.bottom);
    const bool inColumns = Between(point.x(), box.left, box.right);
    // The order decides ties: at a corner the left or right edge wins over top and bottom, and in
    // a very narrow box left wins over right.
    if (inRows && Near(point.x(), box.left))
        return kBoxLeft;
    if (inRows && Near(point.x(), box.right))
        return kBoxRight;
    if (inColumns && Near(point.y(), box.top))
        return kBoxTop;
    if (inColumns && Near(point.y(), box.bottom))
        return kBoxBottom;
    return kNoBoxEdge;
}

void DragBoxEdge(VolumeEditBoxes& boxes, int viewType, int edge, QPoint point, double displayScale,
                 const VolumeExtent& extent)
{
    if (edge < kBoxTop || edge > kBoxLeft)
        return;
    const bool horizontal = edge == kBoxLeft || edge == kBoxRight;
    EdgeOf(boxes.View(viewType), edge) = horizontal ? point.x() : point.y();
    // Must come before DisplayToBox, which reads all three view boxes; otherwise the other views
    // would keep the old edge.
    ShareCoordinates(boxes, viewType);
    DisplayToBox(boxes, viewType, edge, displayScale, extent);
    BoxToDisplay(boxes, displayScale, extent);
}

void DisplayToBox(VolumeEditBoxes& boxes, int draggedView, int draggedEdge, double displayScale,
                  const VolumeExtent& extent)
{
    boxes.cc = ToVoxels(boxes.ccView, displayScale);
    boxes.ap = ToVoxels(boxes.apView, displayScale);
    boxes.ll = ToVoxels(boxes.llView, displayScale);
    if (draggedView == kViewCC && (draggedEdge == kBoxRight || draggedEdge == kBoxLeft)) {
        int& raised = draggedEdge == kBoxRight ? boxes.cc.right : boxes.cc.left;
        // Makes the "CC" width a multiple of 4 by raising the dragged edge. With left 10 and right
        // 31, dragging right ends at 34 (width 24), while dragging left ends at 11 (width 20). The
        // limits applied below can still shorten the box afterwards.
        while ((boxes.cc.right - boxes.cc.left) % 4 != 0)
            ++raised;
    }
    LimitVoxels(boxes.cc, extent.columns, extent.rows);
    LimitVoxels(boxes.ap, extent.columns, extent.slices);
    LimitVoxels(boxes.ll, extent.rows, extent.slices);
}

void BoxToDisplay(VolumeEditBoxes& boxes, double displayScale, const VolumeExtent& extent)
{
    boxes.ccView = ToView(boxes.cc, displayScale, extent.columns, extent.rows);
    boxes.apView = ToView(boxes.ap, displayScale, extent.columns, extent.slices);
    boxes.llView = ToView(boxes.ll, displayScale, extent.rows, extent.slices);
}

}  // namespace lumivol
