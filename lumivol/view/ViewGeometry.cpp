#include "lumivol/view/ViewGeometry.h"

#include "lumivol/view/FreehandOutline.h"
#include "lumivol/view/ViewLayout.h"

#include <algorithm>

namespace lumivol {

namespace {

int roundUpTo4(int v)
{
    return (v + 3) / 4 * 4;
}

}  // namespace

void AdoptVolume(ViewState& view, const VolumeDescription& volume, int workAreaHeight, int viewsRoom)
{
    view.geometry.DatasetMin = volume.minimum;
    view.geometry.DatasetMax = volume.maximum;
    view.geometry.PixelSpacingX = volume.spacingX;
    view.geometry.PixelSpacingY = volume.spacingY;
    view.geometry.SliceThickness = volume.thickness;
    DeriveGeometry(view, volume.columns, volume.rows, volume.slices, workAreaHeight, viewsRoom);
}

void DeriveGeometry(ViewState& view, int columns, int rows, int slices, int workAreaHeight, int viewsRoom)
{
    view.geometry.VolumeColumns = columns;
    view.geometry.VolumeRows = rows;
    view.geometry.VolumeSlices = slices;
    view.geometry.SlicePixels = int64_t(columns) * int64_t(rows);
    view.geometry.SliceBytes = 2 * view.geometry.SlicePixels;
    const int display = workAreaHeight - 180;
    view.geometry.AxialScale = double(columns) / double(display);
    const VolumeExtent volume = view.geometry.Extent();
    view.geometry.DisplayScale = std::min((display * 0.5) / double(std::max(TallestProjection(volume), 1)),
                                          DisplayScaleForRoom(WidestProjection(volume), viewsRoom));
    view.geometry.CubeSide = roundUpTo4(std::max({columns, rows, slices}));
    SetValueRange(view, view.geometry.DatasetMin, view.geometry.DatasetMax);
    SetViewBoxesAndSlabs(view);
}

int64_t BytesToShow(int columns, int rows, int slices)
{
    const int64_t slicePixels = int64_t(columns) * int64_t(rows);
    const int64_t side = roundUpTo4(std::max({columns, rows, slices}));
    const int64_t store = 2 * slicePixels * int64_t(slices);
    const int64_t slice = (2 + 4) * slicePixels;
    const int64_t projections = kProjectionCount * (2 + 4) * side * side;
    return store + slice + projections;
}

void SetValueRange(ViewState& view, int minimum, int maximum)
{
    view.geometry.ValueShift = 12;
    view.geometry.ValueRange = 4096;
    while (view.geometry.ValueRange < maximum - minimum) {
        view.geometry.ValueRange *= 2;
        ++view.geometry.ValueShift;
    }
    view.geometry.ValueShift -= 8;
}

void SetViewBoxesAndSlabs(ViewState& view)
{
    const int c = view.geometry.VolumeColumns, r = view.geometry.VolumeRows, s = view.geometry.VolumeSlices;
    view.marks.Boxes.cc = {int(0.1 * c), int(0.1 * r), int(0.9 * c), int(0.9 * r)};
    view.marks.Boxes.ap = {int(0.1 * c), int(0.1 * s), int(0.9 * c), int(0.9 * s)};
    view.marks.Boxes.ll = {int(0.1 * r), int(0.1 * s), int(0.9 * r), int(0.9 * s)};
    // Every slab line, the slice bounds too, lies in view pixels: the lines are drawn,
    // dragged and read back as voxels in one unit, so they start where they limit.
    const double scale = view.geometry.DisplayScale;
    auto line = [scale](double fraction, int count) { return int((int(fraction * count) + 0.5) * scale); };
    view.marks.Slabs.x0 = line(0.15, c);
    view.marks.Slabs.x1 = line(0.85, c);
    view.marks.Slabs.y0 = line(0.15, r);
    view.marks.Slabs.y1 = line(0.85, r);
    view.marks.Slabs.z0 = line(0.15, s);
    view.marks.Slabs.z1 = line(0.85, s);
}

// Slab mode 1: each projection is limited along its own axis only, by the bounds the
// other two views' lines set: the "CC" projection takes the slices between the slice
// lines, "AP" the rows between the row lines, "LL" the columns between the column lines
// (a thick slab each). The lines a view shows limit the other views and never the view
// itself, so the picture under a dragged line stays put while the others follow it.
ProjectionSlab SlabOfProjections(const ViewState& view, bool slabsOn)
{
    const VolumeGeometry& g = view.geometry;
    if (!slabsOn)
        return {SlabBox::Whole(g.VolumeColumns, g.VolumeRows, g.VolumeSlices), -1};
    return {SlabLinesToVoxels(view.marks.Slabs, g.DisplayScale, g.VolumeColumns, g.VolumeRows, g.VolumeSlices), 1};
}

int WindowIndex(int viewType, bool meanProjection)
{
    const int view = std::max(viewType, 0);
    return view + (meanProjection && view != kViewAxial ? 4 : 0);
}

namespace {

VolumeBoxInput BoxInputOf(const ViewState& view, bool boxChecked, bool freehandChecked)
{
    VolumeBoxInput in;
    in.columns = view.geometry.VolumeColumns;
    in.rows = view.geometry.VolumeRows;
    in.slices = view.geometry.VolumeSlices;
    in.box = boxChecked;
    in.freehand = freehandChecked;
    in.outline = view.marks.FreehandOutline;
    in.boxCC = view.marks.Boxes.cc;
    in.boxAP = view.marks.Boxes.ap;
    return in;
}

}  // namespace

void ComputeVolumeBox(ViewState& view, bool boxChecked, bool freehandChecked)
{
    view.rendered.Box = ComputeVolumeBox(BoxInputOf(view, boxChecked, freehandChecked));
}

std::vector<uint8_t> FreehandCutMask(const ViewState& view, bool freehandChecked)
{
    if (!freehandChecked || view.marks.FreehandOutline.empty() || view.rendered.Box.width < 1 ||
        view.rendered.Box.height < 1)
        return {};
    // The outline's points lie in the "CC" picture, whose column c stands at x = c + 1.
    return BuildCutMask(view.marks.FreehandOutline, 0, 1.0,
                        {view.rendered.Box.x, view.rendered.Box.y, view.rendered.Box.width, view.rendered.Box.height});
}

int ProjectionOfView(int viewType)
{
    switch (viewType) {
    case kViewCC:
        return kCC;
    case kViewAP:
        return kAP;
    case kViewLL:
        return kLL;
    default:
        return -1;
    }
}

int ViewOfProjection(int projection)
{
    static const int kViews[kProjectionCount] = {kViewCC, kViewAP, kViewLL};
    return projection >= 0 && projection < kProjectionCount ? kViews[projection] : -1;
}

ExportSource ExportSourceOf(const ViewState& view, const ViewPictures& pictures, int viewType)
{
    auto data = [](const std::vector<uint8_t>& bytes) { return bytes.empty() ? nullptr : bytes.data(); };
    static const char* const kProjectionNames[kProjectionCount] = {"CC", "AP", "LL"};
    if (viewType == kViewAxial)
        return {
            view.geometry.VolumeColumns, view.geometry.VolumeRows, data(pictures.AxialPicture), "AXIAL", 0, viewType};
    if (const int p = ProjectionOfView(viewType); p >= 0)
        return {view.geometry.CubeSide,
                view.geometry.CubeSide,
                data(pictures.ProjectionPictures[size_t(p)]),
                kProjectionNames[p],
                0,
                viewType};
    // The rendered view saves its picture as zoomed for the view.
    if (viewType == kViewRendered && pictures.ZoomedReady && !pictures.ZoomedPicture.empty())
        return {view.rendered.ZoomedWidth,     view.rendered.ZoomedHeight,
                pictures.ZoomedPicture.data(), "Prismo",
                pictures.ZoomedGeneration,     viewType};
    return {};
}

bool SetExportSource(ViewState& view, const ViewPictures& pictures)
{
    if (view.choice.ViewType < kViewAxial || view.choice.ViewType > kViewLL)
        return false;
    const ExportSource source = ExportSourceOf(view, pictures, view.choice.ViewType);
    if (view.choice.ViewType == kViewRendered && !source.picture)
        return false;
    view.exportSource = source;
    return true;
}

}  // namespace lumivol
