#pragma once
// A horizontal trackbar (slider) that tells its owner of every user change with the
// Windows trackbar codes and the new position:
// - dragging the thumb: ThumbTrack at each move, then ThumbPosition and EndTrack on
//   release;
// - clicking beside the thumb: PageUp or PageDown (repeated while held), EndTrack on
//   release;
// - keys: arrows LineUp/LineDown (left and up lower the position), Page Up/Down,
//   Home (Top), End (Bottom), each followed by EndTrack when the key is released;
// - the wheel: one line per notch, then EndTrack.
// Positions the code sets are not reported. The position is already the new one when
// the owner is told.

#include <QSlider>

#include <functional>

namespace platform {

class Trackbar : public QSlider {
public:
    enum Code {
        kLineUp = 0,
        kLineDown = 1,
        kPageUp = 2,
        kPageDown = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kTop = 6,
        kBottom = 7,
        kEndTrack = 8,
    };

    explicit Trackbar(QWidget* parent = nullptr);

    // The range; a page is a fifth of it, a line 1.
    void setTrackRange(int minimum, int maximum);
    void setPosition(int position);
    int position() const { return value(); }

    // Called on every user change.
    std::function<void(int code, int position)> onScroll;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onAction(int action);
    void report(int code);

    bool m_pressed = false;
};

}  // namespace platform
