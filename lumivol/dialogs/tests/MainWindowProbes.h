#pragma once
// What the dialog tests and the drag benchmark ask of a running main window from
// outside: a mouse event handed to it, the windows it shows over it, and whether its
// projections and its rendering are still at work. No googletest: the benchmark uses
// them too.

#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/render/PrismoClass.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace lumivol {

namespace dialogtest {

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

// Whether a projection (or combining) worker may still run: the window's timer that
// reaps each one (101, 103, 104, or 201, 203, 204) runs from its start until it has
// found it ended.
inline bool projectionWorkersRunning(const CLumivolDlg& dialog)
{
    for (int timer : {101, 103, 104, 201, 203, 204})
        if (dialog.hasWindowTimer(timer))
            return true;
    return false;
}

// A rendered picture is shown and nothing renders or waits to: no full rendering is
// asked for or runs, and the engine is idle.
inline bool renderedAndIdle(const CLumivolDlg& dialog)
{
    const CPrismoClass* engine = dialog.RenderEngine();
    return dialog.Pictures().HasRenderedPicture && !dialog.RenderingAhead() && engine && !engine->Busy &&
           !dialog.RenderJobRunning();
}

}  // namespace dialogtest

}  // namespace lumivol
