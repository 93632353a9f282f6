#pragma once
// What the windows need to know of the screen: its colour depth and the height of its
// work area (the desktop without panels). Tests set both, since the offscreen platform
// has one fixed screen.

namespace platform {

int screenBitsPerPixel();
int workAreaHeight();
// Width and height of the full screen, for placing windows.
int screenWidth();
int screenHeight();

// 0 keeps the screen's own value.
void setScreenOverride(int bitsPerPixel, int workAreaHeight);

}  // namespace platform
