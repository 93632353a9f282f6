// The measuring tools' marks and results: the region of interest with its statistics on
// the slice, and the distance between two points of the slice or of a projection view.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/tools/MeasurementTexts.h"

#include <QPainter>

namespace lumivol {

namespace {

// DrawMeasurements paints the marks of the active tool over a view that has already been drawn,
// and the paint code calls it with that view's type. The region and the distance live in m_tools,
// and their results are worked out again at each paint from the current geometry and, for the
// region, from the copied slice values.
const QColor kMeasureGreen(0, 255, 0);

// drawText takes a baseline: with an ascent of 12 and a height of 15, the lines sit at 12, 27 and
// 42. The pen stays white afterwards, so the shapes are drawn first.
void DrawTextLines(QPainter& p, const QStringList& lines)
{
    p.setPen(Qt::white);
    const int height = p.fontMetrics().height();
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPoint(0, p.fontMetrics().ascent() + i * height), lines[i]);
}

void DrawCross(QPainter& p, const QPoint& at)
{
    p.drawLine(at + QPoint(-5, 0), at + QPoint(5, 0));
    p.drawLine(at + QPoint(0, -5), at + QPoint(0, 5));
}

}  // namespace

std::optional<RoiStatistics> CLumivolDlg::RegionStatistics() const
{
    const RoiSlice slice{m_pictures.SliceCopy.empty() ? nullptr : m_pictures.SliceCopy.data(),
                         m_view.geometry.VolumeColumns, m_view.geometry.VolumeRows, m_view.geometry.PixelSpacingX,
                         m_view.geometry.PixelSpacingY};
    return m_tools.region.Statistics(slice, VoxelScaleOfView(m_view.geometry, kViewAxial));
}

std::optional<double> CLumivolDlg::MeasuredDistance() const
{
    const DistanceTool& d = m_tools.distance;
    // The scale is that of the view the distance belongs to, which need not be the current one.
    return d.Length(VoxelScaleOfView(m_view.geometry, d.View()), m_view.geometry.PixelSpacingX);
}

void CLumivolDlg::DrawMeasurements(QPainter& p, int viewType)
{
    const int tool = ToolIndex();
    const RegionTool& region = m_tools.region;
    if (viewType == kViewAxial && tool == 2 && region.Shown()) {
        p.setPen(QPen(kMeasureGreen, 1));
        // Only the drawn corners are clamped: a start of (-4, 10) is drawn from (0, 10).
        // normalized() then covers drags made up or to the left.
        const QPoint a(std::max(0, region.Start().x()), std::max(0, region.Start().y()));
        const QPoint b(std::max(0, region.End().x()), std::max(0, region.End().y()));
        p.drawRect(QRect(a, b).normalized());
        if (const std::optional<RoiStatistics> s = RegionStatistics()) {
            QStringList formats;
            // Five consecutive string ids, passed on in id order.
            for (unsigned id = IDS_ROI_MEAN; id <= IDS_ROI_MEAN + 4; ++id)
                formats << dialogString(id);
            DrawTextLines(p, RoiStatisticsTexts(*s, formats));
        }
    }
    const DistanceTool& distance = m_tools.distance;
    if (tool == 3 && distance.Shown() && distance.View() == viewType) {
        p.setPen(QPen(kMeasureGreen, 1));
        DrawCross(p, distance.Start());
        DrawCross(p, distance.End());
        p.drawLine(distance.Start(), distance.End());
        DrawTextLines(p, {DistanceText(dialogString(IDS_DISTANCE), MeasuredDistance().value_or(0.0))});
    }
}

}  // namespace lumivol
