#pragma once
// What Lumivol's main window knows of the loaded volume and of its views, without the
// window, in typed parts: the volume's geometry, the rendered view's state, the boxes
// and slabs of the projection views, the windows, which view is shown, and the picture
// the exports save. The main window owns one and changes it through the rules of this
// module and its mouse tools (lumivol/tools); other windows and the tests read it. What
// the window is doing (setting up, opening, painting, rendering) is the window's own.

#include "lumivol/rendercontrol/RotationDrag.h"
#include "lumivol/settings/WindowLevelSettings.h"
#include "lumivol/view/SlabLines.h"
#include "lumivol/view/ViewTypes.h"
#include "lumivol/view/VolumeBox.h"
#include "lumivol/view/VolumeEditBoxes.h"
#include "lumivol/view/VolumeGeometry.h"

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

// The rendered view: the part of the volume the next rendering takes and the angles it
// starts from, the picture as it came from the engine and as zoomed for the view, the
// zoom and the pan.
struct RenderedViewState {
    VolumeBox Box;
    // The drag angles: where the next full rendering and every preview of the preset
    // editor start from. A rotation drag in the rendered view, the full-screen view or
    // the preview sets them as it turns, and so does a view direction chosen; they
    // outlive the dataset.
    ViewAngles DragAngles;
    // The rendered picture as it came from the engine, and how it was sampled.
    int RenderedWidth = 0, RenderedHeight = 0;
    double SamplingStep = 1.0;
    double PictureScale = 1.0;
    // The rendered picture zoomed for its view.
    int ZoomedWidth = 0, ZoomedHeight = 0;
    // The zoom (one of the zoom steps after mouse zooming) and the pan in volume
    // pixels, and the full-resolution side of the rendered picture.
    double ZoomFactor = 1.0;
    int PanX = 0, PanY = 0;
    int PictureSide = 0;
};

// What the projection views carry besides their pictures: the volume-edit boxes (in
// voxels), the slab lines (in view pixels) and the freehand outline of the "CC" view
// (in voxel units).
struct ProjectionMarks {
    ProjectionBoxes Boxes;
    SlabLines Slabs;
    std::vector<QPoint> FreehandOutline;
};

// Which layout and view are shown.
struct ViewChoice {
    bool AxialMode = true;  // one axial slice; false: three projections and the rendered view
    int ViewType = kViewAxial;
    // The preset editor identifies the CT values of the slice: it shows in colour.
    bool IdentifyMode = false;
};

struct ViewState {
    QString DataFolder;
    VolumeGeometry geometry;
    int BytesPerPixel = 0;  // the screen's, set at the first paint
    WindowLevelSettings windows;
    ViewChoice choice;
    ProjectionMarks marks;
    RenderedViewState rendered;
    ExportSource exportSource;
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
