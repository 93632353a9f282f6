#pragma once
// Where the main window goes on the screen. Positions are those of the whole window
// rectangle, frame and title bar included, as they are stored ("DlgLeft", "DlgTop").

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace lumivol {

// The frame's top-left corner at start: the stored corner, or the centre of the screen
// when the stored corner lies beyond 90 % of the screen's width or height; then moved
// right and down so that no part of the frame is left of or above the screen.
QPoint PlaceMainWindow(QPoint stored, QSize frame, QSize screen);

// The frame's top-left corner moved right or down to 0 where it is negative.
QPoint KeepFrameOnScreen(QPoint frameTopLeft);

// The frame's top-left corner moved left and up as far as the frame passes the right
// and bottom edges of the work area `area`, and then right and down onto it: a frame
// larger than the area keeps its title bar and left edge on it.
QPoint KeepFrameInArea(const QRect& frame, const QRect& area);

// Where the preset editor's frame goes, all rectangles on the screen: at the stored
// corner, moved so that the frame lies on the screen's area `screen` as far as it fits
// (any stored number is safe), unless it would lie there over the main window's
// command buttons `commands`. Else beside the main window's frame at its top (right of
// it, else left of it, where the editor fits on the screen); else, where it hides no
// command, against the screen's right edge, then its left edge, at the main window's
// top and then below the commands; failing all, against the right edge.
QPoint PlaceEditorWindow(std::optional<QPoint> stored, QSize frame, const QRect& mainFrame, const QRect& commands,
                         const QRect& screen);

}  // namespace lumivol
