/*
 * Keeps an image fitted to the widget's size; drawing goes into canvas() and shows at the next
 * paint or on repaintNow().
 */
#include "platform/widgets/PictureControl.h"

#include <QPainter>

namespace platform {

PictureControl::PictureControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // paintEvent() covers the whole widget, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitCanvas();
}

QImage& PictureControl::canvas()
{
    fitCanvas();
    return m_canvas;
}

const QImage& PictureControl::canvas() const
{
    return m_canvas;
}

void PictureControl::repaintNow()
{
    repaint();
}

void PictureControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_canvas);
}

void PictureControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitCanvas();
}

void PictureControl::fitCanvas()
{
    // A QImage of zero size is null and cannot be painted on, hence at least 1 by 1.
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (m_canvas.size() == wanted)
        return;
    QImage grown(wanted, QImage::Format_RGB32);
    grown.fill(Qt::black);
    // Old content stays at the top left; shrinking cuts off the rest.
    if (!m_canvas.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, m_canvas);
    }
    m_canvas = std::move(grown);
}

}  // namespace platform
