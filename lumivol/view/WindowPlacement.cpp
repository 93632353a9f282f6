#include "lumivol/view/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace lumivol {

QPoint PlaceMainWindow(QPoint stored, QSize frame, QSize screen)
{
    if (stored.x() > int(0.9 * screen.width()) || stored.y() > int(0.9 * screen.height()))
        return KeepFrameOnScreen(
            QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
    return KeepFrameOnScreen(stored);
}

QPoint KeepFrameOnScreen(QPoint frameTopLeft)
{
    return QPoint(std::max(frameTopLeft.x(), 0), std::max(frameTopLeft.y(), 0));
}

namespace {

// One coordinate of a frame of `length` kept within [low, low + span): in 64 bits, so
// that a stored corner near the integer limits cannot overflow.
int KeepWithin(int corner, int length, int low, int span)
{
    const int64_t highest = int64_t(low) + std::max<int64_t>(int64_t(span) - length, 0);
    return int(std::clamp<int64_t>(corner, low, highest));
}

// `corner` moved so that a frame of `frame` lies on `screen` as far as it fits.
QPoint KeepOnScreen(QPoint corner, QSize frame, const QRect& screen)
{
    return QPoint(KeepWithin(corner.x(), frame.width(), screen.left(), screen.width()),
                  KeepWithin(corner.y(), frame.height(), screen.top(), screen.height()));
}

}  // namespace

QPoint KeepFrameInArea(const QRect& frame, const QRect& area)
{
    return KeepOnScreen(frame.topLeft(), frame.size(), area);
}

namespace {

// The frame at `corner` lies wholly on the screen and over nothing of `avoid`.
bool ClearOf(QPoint corner, QSize frame, const QRect& avoid, const QRect& screen)
{
    const QRect placed(corner, frame);
    return screen.contains(placed) && !placed.intersects(avoid);
}

}  // namespace

QPoint PlaceEditorWindow(std::optional<QPoint> stored, QSize frame, const QRect& mainFrame, const QRect& commands,
                         const QRect& screen)
{
    if (stored) {
        const QPoint kept = KeepOnScreen(*stored, frame, screen);
        if (!QRect(kept, frame).intersects(commands))
            return kept;
    }
    const int64_t rightOfMain = int64_t(mainFrame.left()) + mainFrame.width();
    const int64_t leftOfMain = int64_t(mainFrame.left()) - frame.width();
    for (int64_t x : {rightOfMain, leftOfMain}) {
        // Beside it only where the whole frame fits: clamped, it would cover the window.
        const QPoint beside = KeepOnScreen(QPoint(int(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), mainFrame.top()),
                                           frame, screen);
        if (beside.x() == x && ClearOf(beside, frame, mainFrame, screen))
            return beside;
    }
    const int rightEdge = screen.left() + std::max(screen.width() - frame.width(), 0);
    const int belowCommands = int(std::min<int64_t>(int64_t(commands.top()) + commands.height(), INT32_MAX));
    for (int y : {mainFrame.top(), belowCommands})
        for (int x : {rightEdge, screen.left()}) {
            const QPoint corner = KeepOnScreen(QPoint(x, y), frame, screen);
            if (ClearOf(corner, frame, commands, screen))
                return corner;
        }
    return KeepOnScreen(QPoint(rightEdge, mainFrame.top()), frame, screen);
}

}  // namespace lumivol
