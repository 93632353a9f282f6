/*
 * Loads the pictures carried in the program's resources and shows the splash picture in a box that
 * ends itself by a timer. The constructor starts the timer if there is a picture, showEvent fits
 * and centres the window, and onTimer ends the dialog.
 */
#include "lumivol/dialogs/AboutDlg.h"

#include "lumivol/app/BinaryResources.h"
#include "lumivol/app/LumivolStrings.h"

#include <QPainter>
#include <QScreen>

namespace lumivol {

namespace {

// Shared by the boxes and read in the constructor, so a new delay does not reach a box that is
// already open.
int closeDelayMs = 5000;

const platform::DialogTemplate& aboutTemplate()
{
    static const platform::DialogTemplate t{QStringLiteral("Lumivol Version 5.0"), QSize(100, 60), {}};
    return t;
}

}  // namespace

namespace {

QImage loadCarriedPicture(int number, const char* type)
{
    BinaryResource resource;
    if (!FindBinaryResource(number, type, resource))
        return QImage();
    // The data is decoded as PNG for both resource types, also for the icon. Data that cannot be
    // decoded gives a null image, just as a missing resource does.
    return QImage::fromData(resource.data, int(resource.size), "PNG");
}

}  // namespace

QImage LoadSplashPicture()
{
    return loadCarriedPicture(IDB_SPLASH, "BITMAP");
}

QImage LoadProgramIcon()
{
    return loadCarriedPicture(IDI_PROGRAM, "ICON");
}

void CAboutDlg::SetCloseDelay(int milliseconds)
{
    closeDelayMs = milliseconds;
}

CAboutDlg::CAboutDlg(QWidget* parent, const QImage& picture)
    : platform::TemplateDialog(aboutTemplate(), parent), m_picture(picture)
{
    if (!m_picture.isNull())
        setWindowTimer(kCloseTimer, closeDelayMs);
}

void CAboutDlg::onTimer(int id)
{
    // A window timer repeats until it is killed.
    killWindowTimer(id);
    endDialog(QDialog::Rejected);
}

// The client area is the picture's size, the window centred over its owner (or the
// screen, for the splash that has none).
void CAboutDlg::showEvent(QShowEvent* event)
{
    platform::TemplateDialog::showEvent(event);
    if (!m_picture.isNull())
        resizeClient(m_picture.size());
    const QRect over = parentWidget() ? parentWidget()->frameGeometry()
                                      : (screen() ? screen()->availableGeometry() : QRect());
    // The resize above has to come first, because centring uses the frame's final size. With
    // neither owner nor screen the rectangle is invalid and the box stays where it is.
    if (over.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(over.center());
        move(frame.topLeft());
    }
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_picture.isNull())
        p.drawImage(0, 0, m_picture);
}

}  // namespace lumivol
