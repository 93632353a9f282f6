#include "lumivol/view/ViewLayout.h"

#include <algorithm>

namespace lumivol {

namespace {

constexpr int kMargin = 20;  // beyond the views, to the window's edge
constexpr int kBorder = 7;   // a view's frame around its picture
constexpr int kGap = 5;      // from one view to the next
// A view narrower or lower than this (a long series, a very wide slice) leaves too
// little of the rendering to see: the projections stand in its top-left corner.
constexpr int kMinimumViewSide = 64;

int roundUpTo4(int v)
{
    return (v + 3) / 4 * 4;
}

QSize clientSize(QPoint anchor, int width, int height, int buttonsBottom)
{
    return QSize(anchor.x() + width + kMargin, std::max(anchor.y() + height + kMargin, buttonsBottom));
}

}  // namespace

QPoint PlaceLoadProgress(QSize progress, QRect display, QRect client)
{
    const QRect shown = display.intersected(client);
    QRect placed(QPoint(0, 0), progress);
    placed.moveCenter((shown.isEmpty() ? client : shown).center());
    // Inside the window, its top-left corner first when the window is the smaller.
    placed.moveLeft(std::max(std::min(placed.left(), client.right() + 1 - placed.width()), client.left()));
    placed.moveTop(std::max(std::min(placed.top(), client.bottom() + 1 - placed.height()), client.top()));
    return placed.topLeft();
}

int VolumeViewsRoom(int workAreaWidth, int frameWidth, int anchorX)
{
    return workAreaWidth - frameWidth - anchorX - kMargin;
}

int WidestProjection(const VolumeExtent& volume)
{
    return std::max(volume.columns, volume.rows);
}

int TallestProjection(const VolumeExtent& volume)
{
    return std::max(volume.rows, volume.slices);
}

double DisplayScaleForRoom(int columns, int room)
{
    const int view = std::max(room / 2 / 4 * 4, 4);
    return double(view) / double(std::max(columns, 1));
}

AxialLayout LayoutAxial(const ViewState& view, QPoint anchor, int buttonsBottom)
{
    AxialLayout layout;
    layout.client = clientSize(anchor, view.geometry.DisplayWidth, view.geometry.DisplayHeight, buttonsBottom);
    layout.display = QRect(anchor, QSize(view.geometry.DisplayWidth + kBorder, view.geometry.DisplayHeight + kBorder));
    return layout;
}

VolumeLayout LayoutVolume(ViewState& view, QPoint anchor, int buttonsBottom, int progressWidth)
{
    const VolumeExtent volume = view.geometry.Extent();
    view.geometry.ViewWidth =
        std::max(roundUpTo4(int(WidestProjection(volume) * view.geometry.DisplayScale)), kMinimumViewSide);
    view.geometry.ViewHeight =
        std::max(roundUpTo4(int(TallestProjection(volume) * view.geometry.DisplayScale)), kMinimumViewSide);
    VolumeLayout layout;
    layout.client = clientSize(anchor, 2 * view.geometry.ViewWidth, 2 * view.geometry.ViewHeight, buttonsBottom);
    const QSize size(view.geometry.ViewWidth + kBorder, view.geometry.ViewHeight + kBorder);
    layout.cc = QRect(anchor, size);
    layout.rendered = layout.cc.translated(view.geometry.ViewWidth + kGap, 0);
    layout.ll = layout.rendered.translated(0, view.geometry.ViewHeight + kGap);
    layout.ap = layout.ll.translated(-(view.geometry.ViewWidth + kGap), 0);
    layout.progress = QRect(5, layout.client.height() - 305, progressWidth, 300);
    layout.progressText = QPoint(progressWidth + 10, layout.progress.top());
    return layout;
}

}  // namespace lumivol
