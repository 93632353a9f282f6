// The mouse: the tool buttons, the view under the mouse, and the one routing from the
// mouse to the tools of lumivol/tools, whose answers are carried out here.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/settings/CombinedWindowSettings.h"
#include "platform/TextFormat.h"

#include <QGuiApplication>

#include <algorithm>

namespace lumivol {

namespace {

// The position in this array is the number ToolIndex returns and PressTool hands to
// ChooseLeftDrag, so the order matters: IDC_ROI checked gives 2.
const int kToolButtons[] = {IDC_PAGING, IDC_WINDOW_LEVEL, IDC_ROI, IDC_DISTANCE};
// Indexed by view type, from 0 for axial to 4 for LL. It must hold the same pairs as the tables in
// ViewHitTest, or EventIn measures points against the wrong control.
const int kViewControls[] = {IDC_AXIAL_VIEW, IDC_CC_VIEW, IDC_RENDERED_VIEW, IDC_AP_VIEW, IDC_LL_VIEW};

Qt::CursorShape ToQtCursor(DragCursor cursor)
{
    switch (cursor) {
    case DragCursor::Wait:
        return Qt::WaitCursor;
    case DragCursor::SizeAll:
        return Qt::SizeAllCursor;
    case DragCursor::SizeWE:
        return Qt::SizeHorCursor;
    case DragCursor::SizeNS:
        return Qt::SizeVerCursor;
    case DragCursor::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

}  // namespace

// Makes separate check buttons act as a radio group: the matching one is checked and the others
// cleared, so choosing the current tool again keeps it on.
void CLumivolDlg::ChooseTool(int id)
{
    for (int button : kToolButtons)
        setCheck(button, button == id);
    RequestPaint();
}

// The first checked button wins, and -1 means none is. The bound 4 is the length of kToolButtons
// and must change with it.
int CLumivolDlg::ToolIndex() const
{
    for (int i = 0; i < 4; ++i)
        if (isChecked(kToolButtons[i]))
            return i;
    return -1;
}

// Besides answering, this stores the view found as the current view, so a miss leaves ViewType at
// -1. Only the controls of the present mode are tested: the axial one in axial mode, the other
// four otherwise.
int CLumivolDlg::ViewHitTest(const QPoint& client)
{
    struct View {
        int control;
        int type;
    };
    static const View axial[] = {{IDC_AXIAL_VIEW, 0}};
    static const View volume[] = {{IDC_CC_VIEW, 1}, {IDC_RENDERED_VIEW, 2}, {IDC_AP_VIEW, 3}, {IDC_LL_VIEW, 4}};
    const int before = m_view.choice.ViewType;
    m_view.choice.ViewType = -1;
    const View* begin = m_view.choice.AxialMode ? std::begin(axial) : std::begin(volume);
    const View* end = m_view.choice.AxialMode ? std::end(axial) : std::end(volume);
    for (const View* v = begin; v != end; ++v) {
        // The outer 3 pixels on each side do not count as a hit: a control covering x 100 to 299
        // takes points from 103 to 296.
        if (controlRect(v->control).adjusted(3, 3, -3, -3).contains(client)) {
            m_view.choice.ViewType = v->type;
            break;
        }
    }
    // The frame marks the current view: it moves with it.
    if (m_view.choice.ViewType != before && !m_view.choice.AxialMode) {
        m_flags.PaintMode = 0;
        RequestPaint();
    }
    return m_view.choice.ViewType;
}

// A press outside the views goes no further, but ViewHitTest has by then set the current view to
// -1.
void CLumivolDlg::onLButtonDown(const QPoint& client)
{
    const int viewType = ViewHitTest(client);
    if (viewType >= 0)
        RouteMouse(MouseAction::Press, viewType, EventIn(viewType, client));
}

// Points are measured in the view where the drag began, not the one under the mouse, so a drag
// keeps one frame of reference after leaving its view.
void CLumivolDlg::onMouseMove(const QPoint& client, bool leftButton)
{
    if (leftButton && m_tools.active)
        RouteMouse(MouseAction::Move, m_tools.dragView, EventIn(m_tools.dragView, client));
}

void CLumivolDlg::onLButtonUp(const QPoint& client)
{
    if (m_tools.active)
        RouteMouse(MouseAction::Release, m_tools.dragView, EventIn(m_tools.dragView, client));
}

// The rendered view's points count from any fixed frame: only the movement matters.
void CLumivolDlg::RenderedMouseDown(const QPoint& screen)
{
    RouteMouse(MouseAction::Press, kViewRendered, {screen, controlRect(IDC_RENDERED_VIEW).size(), false});
}

void CLumivolDlg::RenderedMouseMove(const QPoint& screen, const QSize& frame, bool aboutZ)
{
    RouteMouse(MouseAction::Move, kViewRendered, {screen, frame, aboutZ});
}

// No position comes with this release, so the event carries (0, 0) and a tool cannot take an end
// point from it.
void CLumivolDlg::RenderedMouseUp()
{
    RouteMouse(MouseAction::Release, kViewRendered, {QPoint(), controlRect(IDC_RENDERED_VIEW).size(), false});
}

// Makes a window point relative to the view's corner: with the view at (300, 40), the point (350,
// 100) becomes (50, 60). The result is not limited to the view, so a drag can yield negative
// values. Shift is read afresh for each event and may change during a drag.
ToolEvent CLumivolDlg::EventIn(int viewType, const QPoint& client) const
{
    const QRect view = controlRect(kViewControls[std::clamp(viewType, 0, 4)]);
    const bool aboutZ = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    return {client - view.topLeft(), view.size(), aboutZ};
}

// Keeps one drag at a time. A press drops the former tool and records its view; a move or release
// counts only while a tool is active and comes from that same view. The window's own mouse events
// and the rendered view's both pass here, and the view check keeps one from steering the other's
// drag.
void CLumivolDlg::RouteMouse(MouseAction action, int viewType, const ToolEvent& event)
{
    ToolEffect effect;
    if (action == MouseAction::Press) {
        m_tools.active = nullptr;
        m_tools.dragView = viewType;
        effect = PressTool(viewType, event);
    } else if (m_tools.active && viewType == m_tools.dragView) {
        // The local pointer lets the tool finish its release after the active one is cleared, so
        // the drag is already over when the effect is applied.
        MouseTool* tool = m_tools.active;
        if (action == MouseAction::Release)
            m_tools.active = nullptr;
        effect = action == MouseAction::Move ? tool->Move(event) : tool->Release(event);
    }
    ApplyToolEffect(effect);
}

// The tool a button-down starts, in the order of ChooseLeftDrag.
ToolEffect CLumivolDlg::PressTool(int viewType, const ToolEvent& event)
{
    // Without a volume the press starts nothing, and the following moves find no active tool.
    if (!m_app.Slices || m_view.geometry.VolumeSlices < 1)
        return {};
    ButtonDownState s;
    s.datasetLoaded = true;
    s.viewType = viewType;
    // Filled only for a press in the axial view. The RemoveObject case dereferences it, which
    // relies on ChooseLeftDrag choosing that case only when identifyRemoving is set.
    const std::optional<RemovalRange> removal =
        viewType == kViewAxial ? PendingRemoval() : std::optional<RemovalRange>();
    s.identifyRemoving = removal.has_value();
    if (!m_view.choice.AxialMode) {
        s.slabsOn = isChecked(IDC_SLABS);
        s.projectionsRunning = HasProjectionWorkers();
        const QPoint point = KeepInView(event);
        s.onSlabHandle = s.slabsOn && SlabHandleHitTest(m_view.marks.Slabs, viewType, point);
        s.slabLine = s.slabsOn ? SlabLineHitTest(m_view.marks.Slabs, viewType, point) : kNoSlabLine;
        s.freehandChecked = isChecked(IDC_FREEHAND);
        s.boxEdge = BoxDrawn(viewType) ? m_tools.boxEdge.EdgeAt(event, viewType) : kNoBoxEdge;
    }
    s.toolIndex = ToolIndex();
    MouseTool* tool = nullptr;
    ToolEffect effect;
    // ChooseLeftDrag settles which tool wins when several could take the press; the switch only
    // starts it. Cases that break make their tool active below, while those that return skip that
    // step.
    switch (ChooseLeftDrag(s)) {
    case LeftDrag::RemoveObject:
        return RemoveObjectAt(event, *removal);
    case LeftDrag::WaitForProjections:
        return m_tools.slabs.WaitForProjections();
    case LeftDrag::SlabHandle:
    case LeftDrag::SlabLine:
        tool = &m_tools.slabs;
        effect = m_tools.slabs.Press(event, viewType, AutoSlabs(),
                                     QSize(m_view.geometry.ViewWidth, m_view.geometry.ViewHeight));
        break;
    case LeftDrag::BoxEdge:
        tool = &m_tools.boxEdge;
        effect = m_tools.boxEdge.Press(event, viewType);
        break;
    case LeftDrag::Freehand:
        tool = &m_tools.freehand;
        effect = m_tools.freehand.Press(event);
        break;
    case LeftDrag::RenderedView:
        // This return passes over the assignment below, so a tool that is to follow the drag has
        // to be made active by PressRendered itself.
        return PressRendered(event);
    case LeftDrag::Paging:
        tool = &m_tools.paging;
        effect = m_tools.paging.Press(event, viewType);
        break;
    case LeftDrag::WindowLevel:
        tool = &m_tools.windowLevel;
        effect = m_tools.windowLevel.Press(event, CurrentWindowTarget());
        break;
    case LeftDrag::Region:
        if (viewType != kViewAxial)
            return {};
        tool = &m_tools.region;
        effect = m_tools.region.Press(event);
        break;
    case LeftDrag::Distance:
        tool = &m_tools.distance;
        effect = m_tools.distance.Press(event, viewType);
        break;
    case LeftDrag::None:
        return {};
    }
    // Set after Press, so a tool receives moves only once it has its starting point.
    m_tools.active = tool;
    return effect;
}

// The window of the view, or its combined window while "Calc R&&M" is on.
WindowTarget CLumivolDlg::CurrentWindowTarget() const
{
    WindowTarget target;
    target.index = WindowIndex(m_view.choice.ViewType);
    CombinedView view;
    CombinedWindowKind kind;
    // The two locals are filled by the call and read only when it returns true; otherwise the
    // target keeps just its index.
    if (RmWindowOfView(view, kind)) {
        target.combined = view;
        target.kind = kind;
    }
    return target;
}

// Each part of the effect is tested on its own, so one event can ask for several steps, carried
// out in the order below.
void CLumivolDlg::ApplyToolEffect(const ToolEffect& effect)
{
    if (effect.cursor) {
        // Arrow removes the window's own cursor instead of setting one, so the inherited cursor
        // shows again.
        if (*effect.cursor == DragCursor::Arrow)
            unsetCursor();
        else
            setCursor(ToQtCursor(*effect.cursor));
    }
    if (effect.showSlice) {
        ShowSlice();
        UpdateTitle();
    }
    // Comes after showSlice, so when both are set the title with the width and centre replaces the
    // one from UpdateTitle.
    if (effect.rewindow) {
        const CombinedWindow window = m_tools.windowLevel.Window();
        SliceToDisplay();
        setWindowTitle(platform::formatText(dialogString(IDS_WINDOW_TITLE), window.width, window.centre));
    }
    if (effect.recombine)
        SaveRmThresholds();
    if (effect.rezoomRendered) {
        // Cleared here because ZoomRenderedPicture can return early without doing so; until a new
        // zoom completes, the painter stretches the unzoomed picture instead.
        m_pictures.ZoomedReady = false;
        ZoomRenderedPicture();
    }
    if (effect.renderDrag)
        RenderRotation();
    if (effect.commitAngles)
        EndRotation();
    // The rendered view is painted at once through OnPaint; a mask without its bit only requests a
    // paint.
    if (effect.repaint & ViewBit(kViewRendered)) {
        m_flags.PaintMode = kViewRendered;
        OnPaint();
    } else if (effect.repaint) {
        RequestPaint();
    }
    if (effect.restartProjections)
        RecomputeForSlabs();
}

}  // namespace lumivol
