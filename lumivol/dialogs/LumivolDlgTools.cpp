// The mouse tools of the slice and projection views: paging and window/level; the
// rendered view's drags are handed to its render control.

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

const int kToolButtons[] = {IDC_PAGING, IDC_WINDOW_LEVEL, IDC_ROI, IDC_DISTANCE};

}  // namespace

void CLumivolDlg::ChooseTool(int id)
{
    for (int button : kToolButtons)
        setCheck(button, button == id);
    RequestPaint();
}

int CLumivolDlg::ToolIndex() const
{
    for (int i = 0; i < 4; ++i)
        if (isChecked(kToolButtons[i]))
            return i;
    return -1;
}

int CLumivolDlg::ViewHitTest(const QPoint& client)
{
    struct View {
        int control;
        int type;
    };
    static const View axial[] = {{IDC_AXIAL_VIEW, 0}};
    static const View volume[] = {{IDC_CC_VIEW, 1}, {IDC_RENDERED_VIEW, 2}, {IDC_AP_VIEW, 3}, {IDC_LL_VIEW, 4}};
    const int before = m_view.ViewType;
    m_view.ViewType = -1;
    const View* begin = m_view.AxialMode ? std::begin(axial) : std::begin(volume);
    const View* end = m_view.AxialMode ? std::end(axial) : std::end(volume);
    for (const View* v = begin; v != end; ++v) {
        if (controlRect(v->control).adjusted(3, 3, -3, -3).contains(client)) {
            m_view.ViewType = v->type;
            break;
        }
    }
    // The frame marks the current view: it moves with it.
    if (m_view.ViewType != before && !m_view.AxialMode) {
        m_view.PaintMode = 0;
        RequestPaint();
    }
    return m_view.ViewType;
}

void CLumivolDlg::onLButtonDown(const QPoint& client)
{
    if (!m_app.Slices || m_view.VolumeSlices < 1)
        return;
    if (ViewHitTest(client) < 0)
        return;
    if (m_view.ViewType == kViewAxial) {
        if (const std::optional<RemovalRange> removal = PendingRemoval()) {
            RemoveObjectAt(client, *removal);
            return;
        }
    }
    if (m_view.ViewType == kViewRendered) {
        RenderedMouseDown(mapToGlobal(client));
        return;
    }
    if (!m_view.AxialMode && StartVolumeEditDrag(client))
        return;
    m_dragStart = client;
    switch (ToolIndex()) {
    case 0:
        m_pagingDrag = m_view.ViewType == 0;
        m_startSlice = m_view.CurrentSlice;
        break;
    case 1: {
        m_windowDrag = true;
        CombinedView view;
        CombinedWindowKind kind;
        if (RmWindowOfView(view, kind)) {
            const CombinedWindow window = ReadCombinedWindow(view, kind, CombinedDefaults::MouseTool);
            m_dragWidth = int16_t(window.width);
            m_dragLevel = int16_t(window.centre);
            break;
        }
        const size_t k = size_t(WindowIndex());
        m_dragWidth = m_view.Windows.WindowWidths[k];
        m_dragLevel = m_view.Windows.WindowLevels[k];
        break;
    }
    case 2:
        if (m_view.ViewType == kViewAxial)
            StartRegion(client);
        break;
    case 3:
        StartDistance(client);
        break;
    default:
        break;
    }
}

void CLumivolDlg::onMouseMove(const QPoint& client, bool leftButton)
{
    if (!leftButton)
        return;
    if (RenderedDragActive())
        RenderedMouseMove(mapToGlobal(client), controlRect(IDC_RENDERED_VIEW).size(),
                          QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    else if (m_pagingDrag)
        PagingDrag(client);
    else if (m_windowDrag)
        WindowLevelDrag(client);
    else if (!VolumeEditDrag(client))
        MeasureDrag(client);
}

void CLumivolDlg::onLButtonUp(const QPoint& client)
{
    m_pagingDrag = false;
    m_windowDrag = false;
    EndMeasureDrag();
    EndVolumeEditDrag(client);
    RenderedMouseUp();
}

// Moving up pages forward, one slice every 3 pixels.
void CLumivolDlg::PagingDrag(const QPoint& client)
{
    const int slice = std::clamp(m_startSlice + (m_dragStart.y() - client.y()) / 3, 1, m_view.VolumeSlices);
    if (slice != m_view.CurrentSlice)
        GoToSlice(slice);
}

void CLumivolDlg::GoToSlice(int slice)
{
    if (slice < 1 || slice > m_view.VolumeSlices)
        return;
    m_view.CurrentSlice = slice;
    ShowSlice();
    UpdateTitle();
}

// Right narrows the window, up raises the level, 20 CT steps a pixel.
void CLumivolDlg::WindowLevelDrag(const QPoint& client)
{
    const int dx = (client.x() - m_dragStart.x()) * 20;
    const int dy = (m_dragStart.y() - client.y()) * 20;
    const int width = std::clamp(int(m_dragWidth) - dx, 2, 32767);
    const int level = std::clamp(int(m_dragLevel) + dy, -32768, 32767);
    CombinedView view;
    CombinedWindowKind kind;
    if (RmWindowOfView(view, kind)) {
        WriteCombinedWindow(view, kind, CombinedWindow{width, level});
        SaveRmThresholds();
        return;
    }
    const size_t k = size_t(WindowIndex());
    m_view.Windows.WindowWidths[k] = int16_t(width);
    m_view.Windows.WindowLevels[k] = int16_t(level);
    SliceToDisplay();
    setWindowTitle(platform::formatText(dialogString(IDS_WINDOW_TITLE), width, level));
}

}  // namespace lumivol
