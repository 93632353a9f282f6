// The rendered view's mouse and commands: the press that picks the rotation, zoom or pan
// drag, the rotation's pictures, the Pan and Zoom tools, and the view directions and
// presets of its context menu. The full-screen view drives the same drags on this
// window's state.

#include "lumivol/dialogs/FullPrismoView.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/render/PrismoClass.h"
#include "lumivol/renderworker/RenderWorker.h"
#include "lumivol/view/FullScreenRules.h"

namespace lumivol {

namespace {

enum RenderedMenuId {
    ID_ZOOM = 32809,
    ID_PAN = 32810,
    ID_RESET_PAN_ZOOM = 32811,
    ID_VIEW_AP = 32812,  // to 32817 "Down"
    ID_VIEW_FULL_SCREEN = 32777,
};

// Menu 140's presets, in the order of the View Type list.
constexpr int kViewTypeItems[] = {32818, 32819, 32820, 32821, 32823, 32826};

}  // namespace

bool CLumivolDlg::RenderedMenuCommand(int id)
{
    if (id == IDC_PAN || id == ID_PAN) {
        OnPan();
    } else if (id == IDC_ZOOM || id == ID_ZOOM) {
        OnZoom();
    } else if (id == IDC_RESET_PAN_ZOOM || id == ID_RESET_PAN_ZOOM) {
        OnResetPanZoom();
    } else if (id == ID_VIEW_FULL_SCREEN) {
        OnViewFullScreen();
    } else if (id >= ID_VIEW_AP && id < ID_VIEW_AP + 6) {
        ChooseViewDirection(id - ID_VIEW_AP);
    } else {
        const int* item = std::find(std::begin(kViewTypeItems), std::end(kViewTypeItems), id);
        if (item == std::end(kViewTypeItems))
            return false;
        ChooseViewType(int(item - std::begin(kViewTypeItems)));
    }
    return true;
}

void CLumivolDlg::OnViewFullScreen()
{
    if (m_fullScreen) {
        CloseFullScreen();
        return;
    }
    m_fullScreen = new CFullPrismoView(*this);
    m_fullScreen->showMaximized();
    m_fullScreen->PaintPicture();
}

// The view may be in one of its own handlers: it goes once that has returned.
void CLumivolDlg::CloseFullScreen()
{
    if (!m_fullScreen)
        return;
    m_fullScreen->hide();
    m_fullScreen->deleteLater();
    m_fullScreen = nullptr;
}

void CLumivolDlg::SetRenderedExportSource()
{
    m_view.exportSource = RenderedExportSource(m_view.rendered, m_pictures);
}

bool CLumivolDlg::RenderingAhead() const
{
    return m_flags.Rendering || hasWindowTimer(kTimerViewType) || hasWindowTimer(kTimerCalculate);
}

// Zoom or pan as their buttons say, else a rotation once an engine exists.
ToolEffect CLumivolDlg::PressRendered(const ToolEvent& event)
{
    if (!m_pictures.HasRenderedPicture)
        return {};
    if (isChecked(IDC_ZOOM)) {
        m_tools.active = &m_tools.zoom;
        return m_tools.zoom.Press(event);
    }
    if (isChecked(IDC_PAN)) {
        m_tools.active = &m_tools.pan;
        return m_tools.pan.Press(event);
    }
    const CPrismoClass* engine = RenderEngine();
    if (!engine || RenderJobRunning())
        return {};
    m_tools.active = &m_tools.rotation;
    return m_tools.rotation.Press(event, engine->Angles);
}

// The drag angles follow the drag. A busy engine is left alone: the next move renders
// the angles reached by then. The picture's arrival paints it.
void CLumivolDlg::RenderRotation()
{
    const ViewAngles angles = m_tools.rotation.Angles();
    m_view.rendered.DragAngles = angles;
    CPrismoClass* engine = RenderEngine();
    if (engine && RenderEngineIdle())
        engine->RenderDrag(angles);
}

void CLumivolDlg::SetDragAngles(const ViewAngles& angles)
{
    m_view.rendered.DragAngles = angles;
}

void CLumivolDlg::EndRotation()
{
    CPrismoClass* engine = RenderEngine();
    if (!engine || RenderJobRunning())
        return;
    engine->Angles = m_tools.rotation.Angles();
}

}  // namespace lumivol
