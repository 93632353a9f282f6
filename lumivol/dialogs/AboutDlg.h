#pragma once
// The about box: the splash picture in a window of exactly its size, closing by itself
// after 5 seconds or when the user closes it (Esc). Shown once at start-up and again
// from "&About Lumivol...".

#include "platform/widgets/TemplateDialog.h"

#include <QImage>

namespace lumivol {

// The splash picture the program carries (bitmap 142); null when it cannot be read.
QImage LoadSplashPicture();
// The program icon it carries (icon 133), for the main window; null when it cannot be read.
QImage LoadProgramIcon();

class CAboutDlg : public platform::TemplateDialog {
public:
    // Without a picture the box still opens, empty, and stays until it is closed.
    explicit CAboutDlg(QWidget* parent = nullptr, const QImage& picture = LoadSplashPicture());

    bool HasCloseTimer() const { return hasWindowTimer(kCloseTimer); }

    // How long the box stays: 5,000 ms. Only the tests shorten it.
    static void SetCloseDelay(int milliseconds);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void onTimer(int id) override;

private:
    enum { kCloseTimer = 990 };
    QImage m_picture;
};

}  // namespace lumivol
