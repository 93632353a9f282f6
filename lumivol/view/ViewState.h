#pragma once
// What Lumivol's main window knows of the loaded volume and of its views, without the
// window: the volume's geometry, the shown slice, the layout, the boxes and slabs of the
// projection views, the nine windows, the picture the exports save and the rendered
// picture's size. The main window owns one and changes it through the rules of this
// module; other windows and the tests read it.

#include "lumivol/settings/WindowLevelSettings.h"
#include "lumivol/view/ViewTypes.h"
#include "lumivol/view/VolumeBox.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace lumivol {

// The three projection views, in the order their workers start.
enum Projection { kCC = 0, kAP = 1, kLL = 2, kProjectionCount = 3 };


// The picture the JPEG and TIFF exports save, set from the view under the context menu.
struct ExportSource {
    int width = 0;
    int height = 0;
    const uint8_t* picture = nullptr;
    QString name;
    // For the rendered view: the zoomed picture's generation when it was chosen.
    uint64_t generation = 0;
    // The view whose picture it is: it decides how the picture is saved.
    int viewType = kViewAxial;
};

struct ViewState {
    bool AxialMode = true;  // one axial slice; false: three projections and the rendered view
    int ViewType = kViewAxial;
    int PaintMode = 0;  // which views the next paint draws: 0 all, else the view type's one
    int VolumeColumns = 0, VolumeRows = 0, VolumeSlices = 0;
    int CurrentSlice = 0;  // counted from 1
    // In 64 bits: a slice of 65535 x 65535 values does not fit 32.
    int64_t SliceBytes = 0, SlicePixels = 0;
    QString DataFolder;
    double PixelSpacingX = 0, PixelSpacingY = 0, SliceThickness = 0;
    int16_t DatasetMin = 0, DatasetMax = 0;
    int16_t HuOffset = 0;
    int ValueRange = 4096, ValueShift = 12;
    int CubeSide = 0;  // the largest side, a multiple of 4: the projection pictures' side
    int DisplayWidth = 0, DisplayHeight = 0;  // the axial display
    double DisplayScale = 0.35;               // view pixels per voxel in the volume layout
    double AxialScale = 0;                    // voxels per display pixel in the axial layout
    int BytesPerPixel = 0;                    // the screen's, set at the first paint
    int ViewWidth = 0, ViewHeight = 0;        // each of the four views of the volume layout
    bool Rendering = false;
    bool ViewChangePending = false;
    bool Initialising = false;
    bool FolderChosen = false;
    bool LayoutDone = false;
    WindowLevelSettings Windows;

    // Boxes of the projection views in voxels: left, top, right, bottom.
    std::array<int, 4> BoxCC{}, BoxAP{}, BoxLL{};
    // Slab bounds in view pixels: columns, rows and slices.
    int SlabX0 = 0, SlabX1 = 0, SlabY0 = 0, SlabY1 = 0, SlabZ0 = 0, SlabZ1 = 0;
    // The volume's horizontal offset in the "CC" and "AP" pictures, in view pixels.
    int ProjectionOffset = 0;
    // The freehand outline of the "CC" view in voxel units, and the rendering's box.
    std::vector<QPoint> FreehandOutline;
    VolumeBox Box;

    ExportSource Export;

    // The rendered picture as it came from the engine, and how it was sampled.
    int RenderedWidth = 0, RenderedHeight = 0;
    double SamplingStep = 1.0;
    double PictureScale = 1.0;
    // The rendered picture zoomed for its view.
    int ZoomedWidth = 0, ZoomedHeight = 0;
    // The rendered view's zoom (one of the zoom steps after mouse zooming) and pan in
    // volume pixels, and the full-resolution side of the rendered picture.
    double ZoomFactor = 1.0;
    int PanX = 0, PanY = 0;
    int PictureSide = 0;
    // The preset editor identifies the CT values of the slice: it shows in colour.
    bool IdentifyMode = false;
};

// The main window's pictures: the slice copy, and the pictures in the display format
// (3 or 4 bytes a pixel: blue, green, red and a fourth byte that is not read).
struct ViewPictures {
    std::vector<int16_t> SliceCopy;
    std::vector<uint8_t> AxialPicture;
    // The axial picture zoomed to the display, and whether its zoom has been started
    // for the current axial picture.
    std::vector<uint8_t> AxialCopy;
    bool AxialCopyValid = false;
    std::vector<uint8_t> GreyTable;
    std::array<std::vector<int16_t>, kProjectionCount> Projections;
    std::array<std::vector<uint8_t>, kProjectionCount> ProjectionPictures;
    std::array<std::vector<uint8_t>, kProjectionCount> ScaledProjections;
    std::array<bool, kProjectionCount> ScaledValid{};
    std::vector<uint8_t> DisplayPicture;  // the rendered picture
    bool HasRenderedPicture = false;
    std::vector<uint8_t> ZoomedPicture;  // the rendered picture zoomed for its view
    bool ZoomedReady = false;
    // Counts the rendered pictures: raised whenever DisplayPicture or ZoomedPicture
    // stops being the one shown, so that an export chosen before knows its picture
    // was replaced.
    uint64_t ZoomedGeneration = 0;
};

}  // namespace lumivol
