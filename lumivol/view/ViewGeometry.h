#pragma once
// The rules that follow from a loaded volume and from the view chosen: the geometry of
// the displays, the value range, the boxes and slabs of the projection views, the window
// a view takes and the picture the exports save.

#include "lumivol/view/ViewState.h"

#include <cstdint>

namespace lumivol {

// What a loaded volume tells of itself, from a series or from the host.
struct VolumeDescription {
    int columns = 0, rows = 0, slices = 0;
    double spacingX = 0, spacingY = 0, thickness = 0;  // in the order the source gives them
    int16_t minimum = 0, maximum = 0;
};

// Takes a loaded volume: its value range and voxel size, then DeriveGeometry.
void AdoptVolume(ViewState& view, const VolumeDescription& volume, int workAreaHeight, int viewsRoom);

// Sets the geometry for a volume of columns x rows x slices shown on a work area of the
// given height: the volume's size, slice sizes, the axial and volume display scales,
// CubeSide, the value range (from DatasetMin and DatasetMax, set before) and the boxes
// and slabs of the projection views. The projections show at one scale along every
// axis, so that each view holds the tallest of them (rows or slices) in half the axial
// display's height and two of the widest (columns or rows) side by side in `viewsRoom`
// (VolumeViewsRoom).
void DeriveGeometry(ViewState& view, int columns, int rows, int slices, int workAreaHeight, int viewsRoom);

// The memory that showing a volume of columns x rows x slices takes: the slice store,
// the copy of the current slice, its picture and the three projections with their
// pictures, at 4 bytes a display pixel.
int64_t BytesToShow(int columns, int rows, int slices);

// ValueRange: the smallest power of two, at least 4096, that covers maximum - minimum;
// ValueShift: its base-2 logarithm minus 8.
void SetValueRange(ViewState& view, int minimum, int maximum);

// The boxes of the three projection views (10 % to 90 % of each axis, in voxels) and
// the slab bounds (15 % to 85 % of the columns, rows and slices, in view pixels).
void SetViewBoxesAndSlabs(ViewState& view);

// What limits the projections: with "Slabs" checked the box the slab lines stand for,
// each projection limited along its own axis only (mode 1); otherwise the whole
// volume (mode -1).
struct ProjectionSlab {
    SlabBox box;
    int mode = -1;
};
ProjectionSlab SlabOfProjections(const ViewState& view, bool slabsOn);

// The index of the window (0 to 8) that the view type takes: the view type, plus 4 for
// a projection view when the radiograph-like mean is shown. A negative type is 0.
int WindowIndex(int viewType, bool meanProjection);

// Sets view.Box for the next rendering from the view's boxes or freehand outline, as
// "Box" and "Freehand" are checked.
void ComputeVolumeBox(ViewState& view, bool boxChecked, bool freehandChecked);

// The cut-away mask for a rendering of view.Box (box columns x box rows bytes, 255 cut
// away): empty when "Freehand" is unchecked or has no outline.
std::vector<uint8_t> FreehandCutMask(const ViewState& view, bool freehandChecked);

// Sets view.Export from view.ViewType: the axial picture, a projection picture or the
// rendered picture. False (Export unchanged) for the rendered view before it has a
// picture, and for no view at all.
bool SetExportSource(ViewState& view, const ViewPictures& pictures);
// The picture a view's exports save now (no picture when it has none).
ExportSource ExportSourceOf(const ViewState& view, const ViewPictures& pictures, int viewType);
// The projection (kCC, kAP, kLL) a view type shows, or -1; and the view type of a
// projection.
int ProjectionOfView(int viewType);
int ViewOfProjection(int projection);

}  // namespace lumivol
