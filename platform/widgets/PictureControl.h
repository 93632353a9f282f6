#pragma once
// A picture control: it keeps a retained image that painting code draws into at any
// time (on the GUI thread); the widget only copies that image to the screen. Mouse
// events pass through to the dialog, as they do for a static control.

#include <QImage>
#include <QWidget>

namespace platform {

class PictureControl : public QWidget {
public:
    explicit PictureControl(QWidget* parent = nullptr);

    // The retained image, always the size of the control (black where nothing was drawn).
    QImage& canvas();
    const QImage& canvas() const;
    // Copies the image to the screen now (the painting code relies on it being shown
    // before it goes on).
    void repaintNow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitCanvas();
    QImage m_canvas;
};

}  // namespace platform
