#pragma once
// The geometry of the main window's two layouts, in client coordinates. The axial
// display's top-left corner anchors both; the window ends 20 pixels past the views and
// never above the bottom of the button column.

#include "lumivol/view/ViewState.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lumivol {

struct AxialLayout {
    QSize client;
    QRect display;  // the axial display, DisplayWidth x DisplayHeight and its border
};

struct VolumeLayout {
    QSize client;
    QRect cc, rendered, ll, ap;  // top left, top right, bottom right, bottom left
    QRect progress;              // the render progress bar: at the left edge, 300 high
    QPoint progressText;         // the top-left corner of its percentage beside it
};

// The top-left corner of the load progress window: centred on the part of the axial
// display that the window shows (the window shrinks to its buttons while a series
// loads), and kept inside the window.
QPoint PlaceLoadProgress(QSize progress, QRect display, QRect client);

// The width that the volume layout's two views side by side may take: the work area's
// width less the window's frame (`frameWidth`: how much wider the frame is than the
// client area), the button column left of `anchorX` and the margin.
int VolumeViewsRoom(int workAreaWidth, int frameWidth, int anchorX);

// The projections' widths and heights in voxels: "CC" is columns x rows, "AP" columns x
// slices, "LL" rows x slices. Every view of the volume layout takes the widest and the
// tallest of them.
int WidestProjection(const VolumeExtent& volume);
int TallestProjection(const VolumeExtent& volume);

// The largest display scale at which two views of `columns` voxels each, rounded up to
// a multiple of 4, take at most `room` pixels side by side (4 pixels a view at least).
double DisplayScaleForRoom(int columns, int room);

AxialLayout LayoutAxial(const ViewState& view, QPoint anchor, int buttonsBottom);

// Sets ViewWidth and ViewHeight (the widest and the tallest projection at DisplayScale,
// each rounded up to a multiple of 4, at least 64) and places the four views and the
// progress bar of the given width.
VolumeLayout LayoutVolume(ViewState& view, QPoint anchor, int buttonsBottom, int progressWidth);

}  // namespace lumivol
