#pragma once
// What the dialog tests and the drag benchmark ask of a running main window from
// outside: a mouse event handed to it, the windows it shows over it, whether it is at
// rest, and what it works with (the rendering engine, the workers). No googletest: the
// benchmark uses them too.

#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/MainWindowWorkers.h"
#include "lumivol/render/PrismoClass.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace lumivol {

namespace dialogtest {

// The main window's inside, as the tests and the benchmarks see it (a friend of the
// window): they never reach it by other ways.
struct MainWindowProbe {
    // Nothing is under way: no worker runs, nothing waits on a timer of the window to
    // be started, reaped or applied, and the engine is idle.
    static bool atRest(const CLumivolDlg& dialog) { return dialog.AtRest(); }
    // A projection (or combining) worker may still run: the window has not yet found
    // it ended.
    static bool projectionWorkersRunning(const CLumivolDlg& dialog) { return dialog.HasProjectionWorkers(); }
    static CPrismoClass* renderEngine(const CLumivolDlg& dialog) { return dialog.RenderEngine(); }
    static bool renderJobRunning(const CLumivolDlg& dialog) { return dialog.RenderJobRunning(); }
    static const CZoomWorkers& zooms(const CLumivolDlg& dialog) { return dialog.m_workers->Zooms(); }
};

// Hands `window` one left-button event at `client` at once, as the window system does:
// unlike QTest's, no other event (no timer) is handled before it returns.
inline void sendMouse(QWidget& window, QEvent::Type type, const QPoint& client)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, client, window.mapToGlobal(client), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

// The window of type W that `owner` shows over it (the setup window, the preset editor,
// the full-screen view), or null. (The windows have no meta-object of their own, so
// Qt's child search cannot tell them apart.)
template <typename W>
W* shownWindow(const QWidget& owner)
{
    for (QWidget* child : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* window = dynamic_cast<W*>(child); window && window->isVisible())
            return window;
    return nullptr;
}

// A rendered picture is shown and the window is at rest.
inline bool renderedAndIdle(const CLumivolDlg& dialog)
{
    return dialog.Pictures().HasRenderedPicture && MainWindowProbe::atRest(dialog);
}

}  // namespace dialogtest

}  // namespace lumivol
