// "Slabs" and "Auto Calc": the slab lines of the projection views as drawn and as they
// limit the projections, and when the projections follow their drags ("AutoSlabs" of
// "Default Settings": 0 never, 1 when a drag ends, 2 on every movement).

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/projection/WorkerThreads.h"
#include "lumivol/view/ViewGeometry.h"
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

void CLumivolDlg::FillSlabBox(CWorkerThreads& worker) const
{
    const ProjectionSlab slab = SlabOfProjections(m_view, isChecked(IDC_SLABS));
    worker.Slab = slab.box;
    worker.SlabMode = slab.mode;
}

// Lines one pixel wide; a handle's rectangles are 3 pixels wide, so a pen 2 pixels
// wide leaves no inside: each is a solid block of its pen's colour.
void CLumivolDlg::DrawSlabMarks(QPainter& p, int viewType) const
{
    if (!isChecked(IDC_SLABS))
        return;
    const SlabMarks marks = SlabMarksOf(m_view.marks.Slabs, viewType);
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
