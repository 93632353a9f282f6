#pragma once
// Counts the paint events that reach a widget from the moment it is made: whether a
// window painted while it waited, and how often.

#include <QEvent>
#include <QObject>

namespace testsupport {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

}  // namespace testsupport
