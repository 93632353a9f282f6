// The rendered view's mouse and commands: rotation, zoom and pan drags, the Pan and
// Zoom tools, and the view directions and presets of its context menu. The full-screen
// view drives the same drags on this window's state.

#include "lumivol/dialogs/FullPrismoView.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/render/PrismoClass.h"
#include "lumivol/rendercontrol/PanDrag.h"
#include "lumivol/rendercontrol/RotationDrag.h"
#include "lumivol/rendercontrol/ZoomSteps.h"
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

CFullPrismoView* CLumivolDlg::FullScreen() const
{
    return m_fullScreen.data();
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
    m_view.Export = RenderedExportSource(m_view, m_pictures);
}

bool CLumivolDlg::RenderingAhead() const
{
    return m_view.Rendering || hasWindowTimer(kTimerViewType) || hasWindowTimer(kTimerCalculate);
}

void CLumivolDlg::RenderedMouseDown(const QPoint& screen)
{
    if (!m_pictures.HasRenderedPicture)
        return;
    m_renderDragStart = screen;
    if (isChecked(IDC_ZOOM)) {
        m_startZoomStep = FindZoomStep(m_view.ZoomFactor);
        m_renderDrag = RenderDrag::Zoom;
    } else if (isChecked(IDC_PAN)) {
        m_startPanX = m_view.PanX;
        m_startPanY = m_view.PanY;
        m_renderDrag = RenderDrag::Pan;
    } else if (CPrismoClass* engine = RenderEngine()) {
        m_dragAngles = {engine->ViewAngleX, engine->ViewAngleY, engine->ViewAngleZ};
        m_renderDrag = RenderDrag::Rotate;
    }
}

void CLumivolDlg::RenderedMouseMove(const QPoint& screen, const QSize& frame, bool aboutZ)
{
    const QPoint moved = screen - m_renderDragStart;
    switch (m_renderDrag) {
    case RenderDrag::Zoom:
        // The zoom works on the window's own copy of the picture: the engine is not asked.
        m_view.ZoomFactor = ZoomStepFactor(ZoomStepAfterDrag(m_startZoomStep, moved.y()));
        m_pictures.ZoomedReady = false;
        ZoomRenderedPicture();
        break;
    case RenderDrag::Pan:
        m_view.PanX = PanAfterDrag(m_startPanX, moved.x(), m_view.DisplayScale);
        m_view.PanY = PanAfterDrag(m_startPanY, moved.y(), m_view.DisplayScale);
        break;
    case RenderDrag::Rotate: {
        CPrismoClass* engine = RenderEngine();
        if (!engine)
            return;
        m_dragAngles = RotationDragAngles({engine->ViewAngleX, engine->ViewAngleY, engine->ViewAngleZ}, moved.x(),
                                          moved.y(), frame.width(), frame.height(), aboutZ);
        // A busy engine is left alone: the next move renders the angles reached by then.
        if (RenderEngineIdle() && !engine->RenderDrag(m_dragAngles.x, m_dragAngles.y, m_dragAngles.z))
            engine->Busy = false;
        return;  // the picture's arrival has painted it
    }
    case RenderDrag::None:
        return;
    }
    m_view.PaintMode = 2;
    OnPaint();
}

void CLumivolDlg::RenderedMouseUp()
{
    CPrismoClass* engine = RenderEngine();
    if (m_renderDrag == RenderDrag::Rotate && engine) {
        engine->ViewAngleX = m_dragAngles.x;
        engine->ViewAngleY = m_dragAngles.y;
        engine->ViewAngleZ = m_dragAngles.z;
    }
    m_renderDrag = RenderDrag::None;
}

}  // namespace lumivol
