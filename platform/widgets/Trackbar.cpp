/*
 * Turns mouse, key and wheel input into trackbar codes for a single callback. Input first becomes
 * a slider action, raised by QSlider for the mouse and by triggerAction() here for keys and wheel.
 * The actionTriggered signal then leads to onAction(), which settles the value and calls report().
 * The codes that close a gesture come straight from the release and wheel handlers, after those of
 * its actions. setPosition() raises no action, so it reports nothing.
 */
#include "platform/widgets/Trackbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace platform {

namespace {

// The slider action of a key as a Windows trackbar has it; SliderNoAction for others.
QAbstractSlider::SliderAction KeyAction(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_PageUp:
        return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown:
        return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_Home:
        return QAbstractSlider::SliderToMinimum;
    case Qt::Key_End:
        return QAbstractSlider::SliderToMaximum;
    default:
        return QAbstractSlider::SliderNoAction;
    }
}

// Gives -1 for an action without a code; onAction() then leaves before it touches the value.
int ActionCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return Trackbar::kLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return Trackbar::kLineDown;
    case QAbstractSlider::SliderPageStepSub:
        return Trackbar::kPageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return Trackbar::kPageDown;
    case QAbstractSlider::SliderToMinimum:
        return Trackbar::kTop;
    case QAbstractSlider::SliderToMaximum:
        return Trackbar::kBottom;
    case QAbstractSlider::SliderMove:
        return Trackbar::kThumbTrack;
    default:
        return -1;
    }
}

}  // namespace

Trackbar::Trackbar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSingleStep(1);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { onAction(action); });
}

void Trackbar::setTrackRange(int minimum, int maximum)
{
    setRange(minimum, maximum);
    // Integer division can give 0, which would stop page steps from moving the thumb: a range of 0
    // to 100 gives 20, but 0 to 3 gives 0 and is raised to 1.
    setPageStep(std::max(1, (maximum - minimum) / 5));
}

void Trackbar::setPosition(int position)
{
    setValue(position);
}

void Trackbar::onAction(int action)
{
    const int code = ActionCode(action);
    if (code < 0)
        return;
    // The slider has moved its position but not yet its value: the owner reads the
    // value, as it reads a trackbar's position.
    setValue(sliderPosition());
    report(code);
}

void Trackbar::report(int code)
{
    if (onScroll)
        onScroll(code, value());
}

void Trackbar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QSlider::mousePressEvent(event);
}

void Trackbar::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the base handler runs, because that clears the slider-down state. Pressing the
    // thumb is enough to set it, even without a move.
    const bool dragged = isSliderDown();
    QSlider::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (dragged)
        report(kThumbPosition);
    report(kEndTrack);
}

void Trackbar::keyPressEvent(QKeyEvent* event)
{
    const QAbstractSlider::SliderAction action = KeyAction(event->key());
    if (action == QAbstractSlider::SliderNoAction) {
        QSlider::keyPressEvent(event);
        return;
    }
    // Emits actionTriggered at once, so onAction() has reported before this returns. At the end of
    // the range the code is still sent, with the position unchanged.
    triggerAction(action);
    event->accept();
}

void Trackbar::keyReleaseEvent(QKeyEvent* event)
{
    if (KeyAction(event->key()) == QAbstractSlider::SliderNoAction) {
        QSlider::keyReleaseEvent(event);
        return;
    }
    // A held key sends auto-repeat releases between its steps; only the real one ends the gesture.
    if (!event->isAutoRepeat())
        report(kEndTrack);
    event->accept();
}

void Trackbar::wheelEvent(QWheelEvent* event)
{
    // The division drops part notches: a delta of 240 gives two steps up, -120 one step down, and
    // 60 gives 0, so the event is ignored and can go on to the parent.
    const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0) {
        event->ignore();
        return;
    }
    // Wheel up lowers the position, as a line up does.
    for (int i = 0; i < std::abs(notches); ++i)
        triggerAction(notches > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    report(kEndTrack);
    event->accept();
}

}  // namespace platform
