#pragma once
// Where the main window goes on the screen. Positions are those of the whole window
// rectangle, frame and title bar included, as they are stored ("DlgLeft", "DlgTop").

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lumivol {

// The frame's top-left corner at start: the stored corner, or the centre of the screen
// when the stored corner lies beyond 90 % of the screen's width or height; then moved
// right and down so that no part of the frame is left of or above the screen.
QPoint PlaceMainWindow(QPoint stored, QSize frame, QSize screen);

// The frame's top-left corner moved right or down to 0 where it is negative.
QPoint KeepFrameOnScreen(QPoint frameTopLeft);

}  // namespace lumivol
