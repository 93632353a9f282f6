/*
 * Answers from the primary screen, or from the window's own screen for the work area, with fixed
 * values when there is no screen. The globals set by setScreenOverride() replace the depth and the
 * work area, but not the full screen size.
 */
#include "platform/widgets/ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

int g_bitsPerPixel = 0;
int g_workAreaHeight = 0;
int g_workAreaWidth = 0;

QScreen* screen()
{
    return QGuiApplication::primaryScreen();
}

}  // namespace

int screenBitsPerPixel()
{
    if (g_bitsPerPixel > 0)
        return g_bitsPerPixel;
    QScreen* s = screen();
    return s ? s->depth() : 32;
}

QRect workArea(const QWidget* window)
{
    QScreen* s = window && window->screen() ? window->screen() : screen();
    QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // A work area of (0, 0, 1920, 1040) with a height of 600 set becomes (0, 0, 1920, 600).
    if (g_workAreaHeight > 0)
        area.setHeight(g_workAreaHeight);
    if (g_workAreaWidth > 0)
        area.setWidth(g_workAreaWidth);
    return area;
}

int workAreaHeight()
{
    return workArea().height();
}

int screenWidth()
{
    QScreen* s = screen();
    return s ? s->geometry().width() : 1024;
}

int screenHeight()
{
    QScreen* s = screen();
    return s ? s->geometry().height() : 768;
}

void setScreenOverride(int bitsPerPixel, int workAreaHeight, int workAreaWidth)
{
    g_bitsPerPixel = bitsPerPixel;
    g_workAreaHeight = workAreaHeight;
    g_workAreaWidth = workAreaWidth;
}

}  // namespace platform
