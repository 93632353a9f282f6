#include "lumivol/view/WindowPlacement.h"

#include <algorithm>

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

}  // namespace lumivol
