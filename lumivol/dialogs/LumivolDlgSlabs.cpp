// "Slabs" and "Auto Calc": the slab lines of the projection views, their drags, and
// when the projections follow them ("AutoSlabs" of "Default Settings": 0 never, 1 when
// a drag ends, 2 on every movement).

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/projection/WorkerThreads.h"
#include "platform/Profile.h"
#include "platform/widgets/WaitCursor.h"

#include <QPainter>

namespace lumivol {

namespace {

int AutoSlabsSetting()
{
    return platform::applicationProfile().getInt("Default Settings", "AutoSlabs", 0);
}

QColor ToQColor(SlabRgb c)
{
    return QColor(c.r, c.g, c.b);
}

}  // namespace

void CLumivolDlg::OnSlabs()
{
    RequestPaint();
}

void CLumivolDlg::OnAutoCalc()
{
    const int autoSlabs = NextAutoSlabs(AutoSlabsSetting());
    platform::applicationProfile().writeInt("Default Settings", "AutoSlabs", autoSlabs);
    setCheck(IDC_AUTO_CALC, autoSlabs != 0);
    setControlText(IDC_AUTO_CALC, dialogString(AutoSlabsLabelString(autoSlabs)));
    if (autoSlabs != 0)
        RecomputeForSlabs();
}

// As "MIP" or "Radiogr." would: after the running workers when there are any.
void CLumivolDlg::RecomputeForSlabs()
{
    platform::WaitCursor wait;
    ChooseProjectionKind(isChecked(IDC_MIP));
}

SlabLines CLumivolDlg::CurrentSlabLines() const
{
    SlabLines lines;
    lines.x0 = m_view.SlabX0;
    lines.x1 = m_view.SlabX1;
    lines.y0 = m_view.SlabY0;
    lines.y1 = m_view.SlabY1;
    lines.z0 = m_view.SlabZ0;
    lines.z1 = m_view.SlabZ1;
    return lines;
}

void CLumivolDlg::SetSlabLines(const SlabLines& lines)
{
    m_view.SlabX0 = lines.x0;
    m_view.SlabX1 = lines.x1;
    m_view.SlabY0 = lines.y0;
    m_view.SlabY1 = lines.y1;
    m_view.SlabZ0 = lines.z0;
    m_view.SlabZ1 = lines.z1;
}

// While projections are being computed a slab tool only shows the wait cursor, which
// stays until they are done.
bool CLumivolDlg::StartSlabDrag(LeftDrag drag, const QPoint& client)
{
    if (drag == LeftDrag::WaitForProjections) {
        m_slabWaiting = true;
        setCursor(Qt::WaitCursor);
        return true;
    }
    const int view = m_view.ViewType;
    const QPoint point = PointInView(client, view);
    m_slab = SlabDragState();
    m_slab.view = view;
    m_slab.start = point;
    m_slab.startLines = CurrentSlabLines();
    m_slab.autoSlabs = AutoSlabsSetting();
    if (drag == LeftDrag::SlabHandle) {
        m_slab.handle = true;
        setCursor(Qt::SizeAllCursor);
    } else {
        m_slab.line = SlabLineHitTest(m_slab.startLines, view, point);
        setCursor(SlabLineCursor(m_slab.line, view) == DragCursor::SizeWE ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
    return true;
}

bool CLumivolDlg::SlabDragMove(const QPoint& client)
{
    if (!m_slab.handle && m_slab.line == kNoSlabLine)
        return false;
    const QPoint point = PointInView(client, m_slab.view);
    SlabLines lines = CurrentSlabLines();
    if (m_slab.handle)
        DragSlabHandle(lines, m_slab.startLines, m_slab.view, point - m_slab.start,
                       QSize(m_view.ViewWidth, m_view.ViewHeight));
    else
        DragSlabLine(lines, m_slab.line, m_slab.view, point);
    SetSlabLines(lines);
    RequestPaint();
    if (RecomputeOnSlabMove(m_slab.autoSlabs))
        RecomputeForSlabs();
    return true;
}

// False when no slab drag was in progress.
bool CLumivolDlg::EndSlabDrag()
{
    if (!m_slab.handle && m_slab.line == kNoSlabLine)
        return false;
    const bool recompute = RecomputeOnSlabRelease(m_slab.autoSlabs);
    m_slab = SlabDragState();
    if (recompute)
        RecomputeForSlabs();
    return true;
}

// Timer 105 found every projection done: the wait cursor of the slab tools goes (also
// when "Slabs" was unchecked meanwhile; the cursor of a drag begun since stays).
void CLumivolDlg::OnSlabProjectionsDone()
{
    if (!m_slabWaiting)
        return;
    m_slabWaiting = false;
    const bool dragging = m_slab.handle || m_slab.line != kNoSlabLine || m_edit.boxEdge != kNoBoxEdge;
    if (!dragging)
        unsetCursor();
}

// The window uses slab mode 1: it limits each projection along its own axis only, by
// the bounds the other two views' lines set, so each view shows a thick slab:
// the "CC" projection takes the slices between the slice lines, "AP" the rows between
// the row lines, "LL" the columns between the column lines.
void CLumivolDlg::FillSlabBox(CWorkerThreads& worker) const
{
    if (!isChecked(IDC_SLABS)) {
        worker.SlabX0 = 0;
        worker.SlabX1 = m_view.VolumeColumns - 1;
        worker.SlabY0 = 0;
        worker.SlabY1 = m_view.VolumeRows - 1;
        worker.SlabZ0 = 0;
        worker.SlabZ1 = m_view.VolumeSlices - 1;
        worker.SlabMode = -1;
        return;
    }
    const SlabVoxels v = SlabLinesToVoxels(CurrentSlabLines(), m_view.DisplayScale, m_view.VolumeColumns,
                                           m_view.VolumeRows, m_view.VolumeSlices);
    worker.SlabX0 = v.x0;
    worker.SlabX1 = v.x1;
    worker.SlabY0 = v.y0;
    worker.SlabY1 = v.y1;
    worker.SlabZ0 = v.z0;
    worker.SlabZ1 = v.z1;
    worker.SlabMode = 1;
}

// Lines one pixel wide; a handle's rectangles are 3 pixels wide, so a pen 2 pixels
// wide leaves no inside: each is a solid block of its pen's colour.
void CLumivolDlg::DrawSlabMarks(QPainter& p, int viewType) const
{
    if (!isChecked(IDC_SLABS))
        return;
    const SlabMarks marks = SlabMarksOf(CurrentSlabLines(), viewType);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const SlabLineMark& line : marks.lines) {
        p.setPen(QPen(ToQColor(line.colour), 1));
        p.drawLine(line.from, line.to);
    }
    for (const SlabHandleMark& handle : marks.handles)
        p.fillRect(handle.rect, ToQColor(handle.colour));
    p.restore();
}

}  // namespace lumivol
