#include "lumivol/view/ViewGeometry.h"

#include "lumivol/view/FreehandOutline.h"
#include "lumivol/view/ViewLayout.h"

#include <algorithm>
#include <cstdlib>

namespace lumivol {

namespace {

int roundUpTo4(int v)
{
    return (v + 3) / 4 * 4;
}

}  // namespace

void AdoptVolume(ViewState& view, const VolumeDescription& volume, int workAreaHeight, int viewsRoom)
{
    view.DatasetMin = volume.minimum;
    view.DatasetMax = volume.maximum;
    view.PixelSpacingX = volume.spacingX;
    view.PixelSpacingY = volume.spacingY;
    view.SliceThickness = volume.thickness;
    DeriveGeometry(view, volume.columns, volume.rows, volume.slices, workAreaHeight, viewsRoom);
}

void DeriveGeometry(ViewState& view, int columns, int rows, int slices, int workAreaHeight, int viewsRoom)
{
    view.VolumeColumns = columns;
    view.VolumeRows = rows;
    view.VolumeSlices = slices;
    view.SlicePixels = int64_t(columns) * int64_t(rows);
    view.SliceBytes = 2 * view.SlicePixels;
    const int display = workAreaHeight - 180;
    view.AxialScale = double(columns) / double(display);
    view.DisplayScale = std::min((display * 0.5) / double(rows), DisplayScaleForRoom(columns, viewsRoom));
    view.CubeSide = roundUpTo4(std::max({columns, rows, slices}));
    SetValueRange(view, view.DatasetMin, view.DatasetMax);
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
    view.ValueShift = 12;
    view.ValueRange = 4096;
    while (view.ValueRange < maximum - minimum) {
        view.ValueRange *= 2;
        ++view.ValueShift;
    }
    view.ValueShift -= 8;
}

void SetViewBoxesAndSlabs(ViewState& view)
{
    const int c = view.VolumeColumns, r = view.VolumeRows, s = view.VolumeSlices;
    view.Boxes.cc = {int(0.1 * c), int(0.1 * r), int(0.9 * c), int(0.9 * r)};
    view.Boxes.ap = {int(0.1 * c), int(0.1 * s), int(0.9 * c), int(0.9 * s)};
    view.Boxes.ll = {int(0.1 * r), int(0.1 * s), int(0.9 * r), int(0.9 * s)};
    // Every slab line, the slice bounds too, lies in view pixels: the lines are drawn,
    // dragged and read back as voxels in one unit, so they start where they limit.
    const double scale = view.DisplayScale;
    auto line = [scale](double fraction, int count) { return int((int(fraction * count) + 0.5) * scale); };
    view.Slabs.x0 = line(0.15, c);
    view.Slabs.x1 = line(0.85, c);
    view.Slabs.y0 = line(0.15, r);
    view.Slabs.y1 = line(0.85, r);
    view.Slabs.z0 = line(0.15, s);
    view.Slabs.z1 = line(0.85, s);
}

int WindowIndex(int viewType, bool meanProjection)
{
    const int view = std::max(viewType, 0);
    return view + (meanProjection && view != kViewAxial ? 4 : 0);
}

HuOffsetChoice ChooseHuOffset(int16_t fromFile, int storedOffset, int storedAutoVol)
{
    if (fromFile == kNoOffsetFile)
        return {int16_t(storedOffset), false, storedAutoVol};
    return {fromFile, true, storedAutoVol != 0 ? 1 : 0};
}

int16_t ParseOffsetLine(const char* line)
{
    return int16_t(std::strtol(line, nullptr, 10));
}

namespace {

VolumeBoxInput BoxInputOf(const ViewState& view, bool boxChecked, bool freehandChecked)
{
    VolumeBoxInput in;
    in.columns = view.VolumeColumns;
    in.rows = view.VolumeRows;
    in.slices = view.VolumeSlices;
    in.cubeSide = view.CubeSide;
    in.displayScale = view.DisplayScale;
    in.ccOffset = view.ProjectionOffset;
    in.box = boxChecked;
    in.freehand = freehandChecked;
    in.outline = view.FreehandOutline;
    in.boxCC = view.Boxes.cc;
    in.boxAP = view.Boxes.ap;
    return in;
}

}  // namespace

void ComputeVolumeBox(ViewState& view, bool boxChecked, bool freehandChecked)
{
    view.Box = ComputeVolumeBox(BoxInputOf(view, boxChecked, freehandChecked));
}

std::vector<uint8_t> FreehandCutMask(const ViewState& view, bool freehandChecked)
{
    if (!freehandChecked || view.FreehandOutline.empty() || view.Box.width < 1 || view.Box.height < 1)
        return {};
    const OutlineMapping m = MapOutline(BoxInputOf(view, false, true));
    return BuildCutMask(view.FreehandOutline, m.offset, m.scale, {view.Box.x, view.Box.y, view.Box.width, view.Box.height});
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

ExportSource ExportSourceOf(const ViewState& view, const ViewPictures& pictures, int viewType)
{
    auto data = [](const std::vector<uint8_t>& bytes) { return bytes.empty() ? nullptr : bytes.data(); };
    static const char* const kProjectionNames[kProjectionCount] = {"CC", "AP", "LL"};
    if (viewType == kViewAxial)
        return {view.VolumeColumns, view.VolumeRows, data(pictures.AxialPicture), "AXIAL", 0, viewType};
    if (const int p = ProjectionOfView(viewType); p >= 0)
        return {view.CubeSide, view.CubeSide, data(pictures.ProjectionPictures[size_t(p)]), kProjectionNames[p], 0,
                viewType};
    // The rendered view saves its picture as zoomed for the view.
    if (viewType == kViewRendered && pictures.ZoomedReady && !pictures.ZoomedPicture.empty())
        return {view.ZoomedWidth, view.ZoomedHeight, pictures.ZoomedPicture.data(), "Prismo",
                pictures.ZoomedGeneration, viewType};
    return {};
}

bool SetExportSource(ViewState& view, const ViewPictures& pictures)
{
    if (view.ViewType < kViewAxial || view.ViewType > kViewLL)
        return false;
    const ExportSource source = ExportSourceOf(view, pictures, view.ViewType);
    if (view.ViewType == kViewRendered && !source.picture)
        return false;
    view.Export = source;
    return true;
}

}  // namespace lumivol
