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

}  // namespace

QPoint PlaceEditorWindow(std::optional<QPoint> stored, QSize frame, const QRect& mainFrame, const QRect& screen)
{
    QPoint corner;
    if (stored) {
        corner = *stored;
    } else {
        const int64_t right = int64_t(mainFrame.left()) + mainFrame.width();
        const bool fitsRight = right + frame.width() <= int64_t(screen.left()) + screen.width();
        corner = QPoint(fitsRight ? int(right) : mainFrame.left() - frame.width(), mainFrame.top());
    }
    return QPoint(KeepWithin(corner.x(), frame.width(), screen.left(), screen.width()),
                  KeepWithin(corner.y(), frame.height(), screen.top(), screen.height()));
}

}  // namespace lumivol
