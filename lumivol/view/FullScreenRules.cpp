/*
 * Stateless helpers that turn the view's recorded sizes, its pan and its picture buffers into a
 * title, a corner, an export source and a progress step, without changing what they are given.
 */
#include "lumivol/view/FullScreenRules.h"

#include "platform/TextFormat.h"

namespace lumivol {

QString FullScreenTitle(const QString& format, double zoomFactor, const QLocale& locale)
{
    QString title = format;
    return title.replace(QStringLiteral("%2.1f"), platform::formatShownText(locale, "%2.1f", zoomFactor));
}

QPoint FullScreenPictureCorner(const QSize& client, const RenderedViewState& view)
{
    // The halves are whole-number divisions: a client 801 wide, a picture 400 wide and a pan of 10
    // give 400 + 10 - 200 = 210. A picture larger than the client can get a negative corner.
    return {client.width() / 2 + view.PanX - view.ZoomedWidth / 2,
            view.PanY + client.height() / 2 - view.ZoomedHeight / 2};
}

ExportSource RenderedExportSource(const RenderedViewState& view, const ViewPictures& pictures)
{
    const uint64_t generation = pictures.ZoomedGeneration;
    // The ready flag alone is not enough, since the buffer can still be empty.
    if (pictures.ZoomedReady && !pictures.ZoomedPicture.empty())
        return {view.ZoomedWidth, view.ZoomedHeight, pictures.ZoomedPicture.data(), "Prismo", generation, kViewRendered};
    if (pictures.DisplayPicture.empty())
        return {0, 0, nullptr, "Prismo", generation, kViewRendered};
    return {view.RenderedWidth, view.RenderedHeight, pictures.DisplayPicture.data(), "Prismo", generation,
            kViewRendered};
}

ProgressMirrorStep MirrorProgress(bool mainBarShown, int position, bool renderingAhead)
{
    if (mainBarShown)
        return {true, position >= 99};
    // The rendering has ended, or never started (a preset without ranges).
    return {false, !renderingAhead};
}

}  // namespace lumivol
