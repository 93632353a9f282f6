/*
 * Computes the sizes and the position of the rendered picture and keeps the two tool buttons
 * exclusive. BeginRenderedPicture records the side and the zoomed size in the view state;
 * ZoomTargetSize and RenderedPictureCorner later read them from there, so they depend on it having
 * run for the current box.
 */
#include "lumivol/view/RenderedView.h"

#include "lumivol/render/PictureSide.h"

#include <algorithm>

namespace lumivol {

namespace {

int RaiseToFour(int value)
{
    return (value + 3) / 4 * 4;
}

}  // namespace

int FullPictureSide(const VolumeBox& box, double sampleStep)
{
    return RenderedPictureSide(box, sampleStep) * WholeSampleStep(sampleStep);
}

void BeginRenderedPicture(RenderedViewState& view, ViewPictures& pictures)
{
    pictures.HasRenderedPicture = false;
    pictures.ZoomedReady = false;
    // Set before the zoomed size, which is computed from it.
    view.PictureSide = FullPictureSide(view.Box, view.SamplingStep);
    view.ZoomedWidth = view.ZoomedHeight = RaiseToFour(int(view.PictureSide * view.ZoomFactor));
}

QSize ZoomTargetSize(const RenderedViewState& view)
{
    if (view.PictureSide < 1)
        return {};
    // Not raised to a multiple of 4: a side of 513 at zoom 1.5 gives 769 here, but 772 as the
    // recorded zoomed size.
    const int side = std::max(1, int(view.PictureSide * view.ZoomFactor));
    return {side, side};
}

QSize RenderedCanvasSize(const QSize& client)
{
    return {RaiseToFour(std::max(0, client.width())), RaiseToFour(std::max(0, client.height()))};
}

QPoint RenderedPictureCorner(const QSize& canvas, const RenderedViewState& view)
{
    return {view.PanX + canvas.width() / 2 - view.ZoomedWidth / 2,
            view.PanY + canvas.height() / 2 - view.ZoomedHeight / 2};
}

void ResetPanZoom(RenderedViewState& view, ViewPictures& pictures)
{
    view.ZoomFactor = 1.0;
    view.PanX = view.PanY = 0;
    // Pictures made at the old zoom must not be shown as ready at 1.0.
    pictures.ZoomedReady = false;
}

PanZoomTools ChoosePan(PanZoomTools tools)
{
    return tools.pan ? PanZoomTools{false, tools.zoom} : PanZoomTools{true, false};
}

PanZoomTools ChooseZoom(PanZoomTools tools)
{
    return tools.zoom ? PanZoomTools{tools.pan, false} : PanZoomTools{false, true};
}

}  // namespace lumivol
