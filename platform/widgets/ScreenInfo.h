#pragma once
// What the windows need to know of the screen: its colour depth and its work area (the
// desktop without panels). Tests set the depth and the work area's size, since the
// offscreen platform has one fixed screen.

#include <QRect>

class QWidget;

namespace platform {

int screenBitsPerPixel();
// The work area of the screen that `window` is on (the primary screen without one), in
// screen coordinates.
QRect workArea(const QWidget* window = nullptr);
int workAreaHeight();
// Width and height of the full screen, for placing windows.
int screenWidth();
int screenHeight();

// 0 keeps the screen's own value; a work area set keeps the screen's top-left corner.
void setScreenOverride(int bitsPerPixel, int workAreaHeight, int workAreaWidth = 0);

}  // namespace platform
