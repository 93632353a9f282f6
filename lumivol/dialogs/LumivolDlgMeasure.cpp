// The measuring tools: the region of interest with its statistics on the slice, and the
// distance between two points of the slice or of a projection view.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/axialtools/Distance.h"
#include "lumivol/axialtools/RoiStatistics.h"
#include "lumivol/axialtools/ViewGeometry.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "platform/TextFormat.h"

#include <QPainter>

namespace lumivol {

namespace {

const int kViewControls[] = {IDC_AXIAL_VIEW, IDC_CC_VIEW, IDC_RENDERED_VIEW, IDC_AP_VIEW, IDC_LL_VIEW};

const QColor kMeasureGreen(0, 255, 0);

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

QPoint CLumivolDlg::PointInView(const QPoint& client, int viewType) const
{
    const QRect view = controlRect(kViewControls[viewType]);
    return ClampToView(client, view) - view.topLeft();
}

VoxelScale CLumivolDlg::ViewVoxelScale(int viewType) const
{
    if (viewType == kViewAxial)
        return VoxelScale::Axial(m_view.VolumeColumns, m_view.VolumeRows, m_view.DisplayWidth, m_view.DisplayHeight);
    return VoxelScale::Projection(m_view.CubeSide, m_view.ViewWidth, m_view.ViewHeight);
}

// A button-down while a finished region is shown only takes the region away.
void CLumivolDlg::StartRegion(const QPoint& client)
{
    if (m_measure.roiDone) {
        m_measure.roiDone = false;
        m_measure.roiShown = false;
        RequestPaint();
        return;
    }
    m_measure.roiDrag = true;
    m_measure.roiShown = true;
    m_measure.roiStart = m_measure.roiEnd = PointInView(client, kViewAxial);
}

void CLumivolDlg::StartDistance(const QPoint& client)
{
    m_measure.distanceDrag = true;
    m_measure.distanceShown = true;
    m_measure.distanceView = m_view.ViewType;
    m_measure.distanceStart = m_measure.distanceEnd = PointInView(client, m_view.ViewType);
    RequestPaint();
}

bool CLumivolDlg::MeasureDrag(const QPoint& client)
{
    if (m_measure.roiDrag)
        m_measure.roiEnd = PointInView(client, kViewAxial);
    else if (m_measure.distanceDrag)
        m_measure.distanceEnd = PointInView(client, m_measure.distanceView);
    else
        return false;
    RequestPaint();
    return true;
}

void CLumivolDlg::EndMeasureDrag()
{
    if (m_measure.roiDrag) {
        const QPoint a = m_measure.roiStart, b = m_measure.roiEnd;
        m_measure.roiStart = QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
        m_measure.roiEnd = QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
        m_measure.roiDone = true;
        RequestPaint();
    }
    m_measure.roiDrag = false;
    m_measure.distanceDrag = false;
}

std::optional<RoiStatistics> CLumivolDlg::RegionStatistics() const
{
    if (!m_measure.roiDone || m_pictures.SliceCopy.empty())
        return std::nullopt;
    const RoiSlice slice{m_pictures.SliceCopy.data(), m_view.VolumeColumns, m_view.VolumeRows,
                         m_view.PixelSpacingX, m_view.PixelSpacingY};
    return ComputeRoiStatistics(slice, ViewVoxelScale(kViewAxial), m_measure.roiStart, m_measure.roiEnd);
}

std::optional<double> CLumivolDlg::MeasuredDistance() const
{
    if (!m_measure.distanceShown)
        return std::nullopt;
    return MeasureDistance(m_measure.distanceStart, m_measure.distanceEnd, ViewVoxelScale(m_measure.distanceView),
                           m_view.PixelSpacingX);
}

void CLumivolDlg::DrawMeasurements(QPainter& p, int viewType)
{
    const int tool = ToolIndex();
    if (viewType == kViewAxial && tool == 2 && m_measure.roiShown) {
        p.setPen(QPen(kMeasureGreen, 1));
        const QPoint a(std::max(0, m_measure.roiStart.x()), std::max(0, m_measure.roiStart.y()));
        const QPoint b(std::max(0, m_measure.roiEnd.x()), std::max(0, m_measure.roiEnd.y()));
        p.drawRect(QRect(a, b).normalized());
        if (const std::optional<RoiStatistics> s = RegionStatistics())
            DrawTextLines(p, {platform::formatText(dialogString(IDS_ROI_MEAN), s->mean),
                              platform::formatText(dialogString(IDS_ROI_MEAN + 1), s->sd),
                              platform::formatText(dialogString(IDS_ROI_MEAN + 2), s->minimum),
                              platform::formatText(dialogString(IDS_ROI_MEAN + 3), s->maximum),
                              platform::formatText(dialogString(IDS_ROI_MEAN + 4), s->area)});
    }
    if (tool == 3 && m_measure.distanceShown && m_measure.distanceView == viewType) {
        p.setPen(QPen(kMeasureGreen, 1));
        DrawCross(p, m_measure.distanceStart);
        DrawCross(p, m_measure.distanceEnd);
        p.drawLine(m_measure.distanceStart, m_measure.distanceEnd);
        DrawTextLines(p, {platform::formatText(dialogString(IDS_DISTANCE), MeasuredDistance().value_or(0.0))});
    }
}

}  // namespace lumivol
