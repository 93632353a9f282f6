/*
 * Builds a caption over a bar and keeps both current while a long task reports its steps. Each
 * step updates the widgets, but an immediate paint happens only when the throttle, fed by a clock
 * started in the constructor, allows it.
 */
#include "lumivol/dialogs/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace lumivol {

CProgressWindow::CProgressWindow(QWidget* parent)
    : QFrame(parent), m_caption(new QLabel(this)), m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("1"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(m_caption);
    layout->addWidget(m_bar);
    resize(400, 60);
    m_clock.start();
}

void CProgressWindow::SetProgress(const QString& caption, int percent)
{
    // Compared before setText, which would make the two equal.
    const bool captionChanged = caption != m_caption->text();
    m_caption->setText(caption);
    m_bar->setValue(percent);
    if (m_throttle.Due(m_clock.elapsed(), percent, captionChanged))
        repaint();
}

QString CProgressWindow::caption() const
{
    return m_caption->text();
}

int CProgressWindow::position() const
{
    return m_bar->value();
}

}  // namespace lumivol
