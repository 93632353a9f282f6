// "Slabs" and "Auto Calc": the slab lines of the projection views as drawn and as they
// limit the projections, and when the projections follow their drags ("AutoSlabs" of
// "Default Settings": 0 never, 1 when a drag ends, 2 on every movement).

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/projection/WorkerThreads.h"
#include "platform/Profile.h"
#include "platform/widgets/WaitCursor.h"

#include <QPainter>

namespace lumivol {

namespace {

QColor ToQColor(SlabRgb c)
{
    return QColor(c.r, c.g, c.b);
}

}  // namespace

void CLumivolDlg::OnSlabs()
{
    RequestPaint();
}

int CLumivolDlg::AutoSlabs() const
{
    return platform::applicationProfile().getInt("Default Settings", "AutoSlabs", 0);
}

void CLumivolDlg::OnAutoCalc()
{
    const int autoSlabs = NextAutoSlabs(AutoSlabs());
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

// Timer 105 found every projection done: the wait cursor of the slab tools goes (also
// when "Slabs" was unchecked meanwhile; the cursor of a drag begun since stays).
void CLumivolDlg::OnSlabProjectionsDone()
{
    if (m_tools.slabs.ProjectionsDone() && !m_tools.slabs.Dragging() && !m_tools.boxEdge.Dragging())
        unsetCursor();
}

// Slab mode 1: each projection is limited along its own axis only, by the bounds the
// other two views' lines set: the "CC" projection takes the slices between the slice
// lines, "AP" the rows between the row lines, "LL" the columns between the column lines
// (a thick slab each). The lines a view shows limit the other views and never the view
// itself, so the picture under a dragged line stays put while the others follow it.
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
    const SlabVoxels v = SlabLinesToVoxels(m_view.Slabs, m_view.DisplayScale, m_view.VolumeColumns,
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
    const SlabMarks marks = SlabMarksOf(m_view.Slabs, viewType);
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
