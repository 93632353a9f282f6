/*
 * Paints the rendered picture onto a black canvas from one of two buffers, checking each buffer's
 * size against the recorded dimensions before its pointer goes to Qt.
 */
#include "lumivol/dialogs/RenderedPicturePainter.h"

#include "lumivol/dialogs/DisplayPicture.h"

#include <QPainter>

namespace lumivol {

namespace {

// A side of zero or less gives 0, so a negative one cannot turn into a huge size. Widening before
// the product avoids int overflow: 512 by 512 at 3 bytes gives 786432.
size_t PictureBytes(int width, int height, int bytesPerPixel)
{
    return width > 0 && height > 0 ? size_t(width) * size_t(height) * size_t(bytesPerPixel) : 0;
}

}  // namespace

void DrawRenderedPicture(QImage& canvas, const QPoint& corner, const ViewState& view, const ViewPictures& pictures)
{
    canvas.fill(Qt::black);
    const int bytesPerPixel = view.BytesPerPixel == 4 ? 4 : 3;
    const size_t zoomedBytes = PictureBytes(view.rendered.ZoomedWidth, view.rendered.ZoomedHeight, bytesPerPixel);
    const size_t renderedBytes = PictureBytes(view.rendered.RenderedWidth, view.rendered.RenderedHeight, bytesPerPixel);
    if (!pictures.HasRenderedPicture || zoomedBytes == 0)
        return;
    QPainter p(&canvas);
    // Until ZoomedReady is set, the zoom thread may still be writing this buffer.
    if (pictures.ZoomedReady && pictures.ZoomedPicture.size() >= zoomedBytes) {
        p.drawImage(corner, displayImage(pictures.ZoomedPicture.data(), view.rendered.ZoomedWidth,
                                         view.rendered.ZoomedHeight, bytesPerPixel));
    } else if (renderedBytes > 0 && pictures.DisplayPicture.size() >= renderedBytes) {
        p.drawImage(QRect(corner, QSize(view.rendered.ZoomedWidth, view.rendered.ZoomedHeight)),
                    displayImage(pictures.DisplayPicture.data(), view.rendered.RenderedWidth,
                                 view.rendered.RenderedHeight, bytesPerPixel));
    }
}

}  // namespace lumivol
