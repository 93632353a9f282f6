#pragma once
// The three volume-edit boxes that limit the rendered volume, each in voxel indices and
// as drawn in its projection view. The "CC" box spans columns and rows, the "AP" box
// columns and slices, the "LL" box rows and slices: a dragged edge moves the same
// coordinate of the other boxes with it.

#include "lumivol/view/SlabLines.h"
#include "lumivol/view/VolumeGeometry.h"

#include <QPoint>

namespace lumivol {

struct EditBox {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const EditBox& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const EditBox& o) const { return !(*this == o); }
};

enum BoxEdge { kNoBoxEdge = -1, kBoxTop = 1, kBoxRight = 2, kBoxBottom = 3, kBoxLeft = 4 };


// The three boxes in voxels: what the view state keeps.
struct ProjectionBoxes {
    EditBox cc, ap, ll;

    EditBox& Of(int viewType);
    const EditBox& Of(int viewType) const;
};

// The boxes with their rectangles as drawn, in view pixels, for hit tests and drags.
struct VolumeEditBoxes : ProjectionBoxes {
    EditBox ccView, apView, llView;

    EditBox& View(int viewType);
    const EditBox& View(int viewType) const;
};

// The boxes with their view rectangles (BoxToDisplay).
VolumeEditBoxes BoxesInView(const ProjectionBoxes& boxes, double displayScale, const VolumeExtent& extent);

// The edge of the view's box within 10 pixels of the point: left (4) and right (2)
// only within the box's vertical extent, top (1) and bottom (3) only within its
// horizontal extent; kNoBoxEdge otherwise.
int BoxHitTest(const VolumeEditBoxes& boxes, int viewType, QPoint point);

// The edge follows the point in its view, the shared coordinates of the other two
// boxes follow, then the voxel boxes are derived and the view boxes redrawn from them
// (DisplayToBox, BoxToDisplay).
void DragBoxEdge(VolumeEditBoxes& boxes, int viewType, int edge, QPoint point, double displayScale,
                 const VolumeExtent& extent);

// Voxel corner = trunc((view value + 0.5) / displayScale). A dragged right or left edge
// of the "CC" box raises that column until the box spans a multiple of 4 columns. Then
// left and top are at least 1, right and bottom at most the count, corners in order.
void DisplayToBox(VolumeEditBoxes& boxes, int draggedView, int draggedEdge, double displayScale,
                  const VolumeExtent& extent);
// View value = trunc((voxel + 0.5) x displayScale), left and top at least 1, right and
// bottom at most count x displayScale, corners in order.
void BoxToDisplay(VolumeEditBoxes& boxes, double displayScale, const VolumeExtent& extent);

}  // namespace lumivol
