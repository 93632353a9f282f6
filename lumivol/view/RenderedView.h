#pragma once
// The rendered view's rules without the window: the full-resolution side of a
// rendering, the zoomed size, where the picture stands in a view, the Pan and Zoom
// tools (at most one of them on) and their reset.

#include "lumivol/view/ViewState.h"

#include <QPoint>
#include <QSize>

namespace lumivol {

// The side of the rendered picture at full resolution: the side of the picture that the
// engine makes of the box at `sampleStep` (its longest side of columns, rows and
// slices), times the step.
int FullPictureSide(const VolumeBox& box, double sampleStep);

// A full rendering starts: the picture side of the view's box at its sampling step, and
// the zoomed size at the view's zoom (truncated and raised to a multiple of 4); no
// picture is shown until it comes.
void BeginRenderedPicture(RenderedViewState& view, ViewPictures& pictures);

// The size the rendering zoom writes: the picture side at the view's zoom, truncated
// (at least 1 x 1 once there is a side).
QSize ZoomTargetSize(const RenderedViewState& view);

// The size of a view's canvas: its client size, each side raised to a multiple of 4.
QSize RenderedCanvasSize(const QSize& client);

// The top-left corner of the zoomed picture in a view of `canvas` pixels: centred,
// then moved by the pan.
QPoint RenderedPictureCorner(const QSize& canvas, const RenderedViewState& view);

// Zoom 1.0, no pan; the zoomed picture no longer matches.
void ResetPanZoom(RenderedViewState& view, ViewPictures& pictures);

// The state of the "Pan" and "Zoom" check buttons. Choosing one turns it off when it
// is on; otherwise it turns on and the other off.
struct PanZoomTools {
    bool pan = false;
    bool zoom = false;
    bool operator==(const PanZoomTools& o) const { return pan == o.pan && zoom == o.zoom; }
};
PanZoomTools ChoosePan(PanZoomTools tools);
PanZoomTools ChooseZoom(PanZoomTools tools);

}  // namespace lumivol
