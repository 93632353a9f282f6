#include "platform/widgets/ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {

int g_bitsPerPixel = 0;
int g_workAreaHeight = 0;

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

int workAreaHeight()
{
    if (g_workAreaHeight > 0)
        return g_workAreaHeight;
    QScreen* s = screen();
    return s ? s->availableGeometry().height() : 768;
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

void setScreenOverride(int bitsPerPixel, int height)
{
    g_bitsPerPixel = bitsPerPixel;
    g_workAreaHeight = height;
}

}  // namespace platform
