#pragma once
// The full-screen view's rules without the window: its title, where the rendered
// picture stands in it, what its context menu makes the export source, and when its
// progress bar, which mirrors the main window's, goes.

#include "lumivol/view/ViewState.h"

#include <QLocale>
#include <QPoint>
#include <QSize>
#include <QString>

namespace lumivol {

// The title format (one "%2.1f") filled with the zoom in the user's locale.
QString FullScreenTitle(const QString& format, double zoomFactor, const QLocale& locale = QLocale());

// The picture's top-left corner in a client of `client` pixels: centred, moved by
// the pan.
QPoint FullScreenPictureCorner(const QSize& client, const RenderedViewState& view);

// The rendered picture as the exports take it from the full-screen view: the zoomed
// picture when it is ready, else the picture as rendered, each at its recorded size.
ExportSource RenderedExportSource(const RenderedViewState& view, const ViewPictures& pictures);

// One tick of the progress mirror: the main window's bar (shown or not, its
// position) and whether a rendering is still asked for or running.
struct ProgressMirrorStep {
    bool update = false;  // the view's bar takes the position
    bool end = false;     // the view's bar and its timer go
};
ProgressMirrorStep MirrorProgress(bool mainBarShown, int position, bool renderingAhead);

}  // namespace lumivol
