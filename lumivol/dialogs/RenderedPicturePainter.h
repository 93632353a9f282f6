#pragma once
// Draws the rendered picture into a view's canvas, as the rendered view and the
// full-screen view show it: the zoomed picture unscaled when it is ready, otherwise
// the picture as rendered stretched to the zoomed size; black around it.

#include "lumivol/view/ViewState.h"

#include <QImage>
#include <QPoint>

namespace lumivol {

void DrawRenderedPicture(QImage& canvas, const QPoint& corner, const ViewState& view, const ViewPictures& pictures);

}  // namespace lumivol
