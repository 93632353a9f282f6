#pragma once
// The load progress window: a small child window with a caption and a border that
// shows a bar from 0 to 100, shown over the axial display while a series loads.

#include "lumivol/dialogs/RepaintThrottle.h"

#include <QElapsedTimer>
#include <QFrame>

class QLabel;
class QProgressBar;

namespace lumivol {

class CProgressWindow : public QFrame {
public:
    explicit CProgressWindow(QWidget* parent);

    // Sets the caption and the position and repaints at once when RepaintThrottle says
    // so (the series loader reports every slice).
    void SetProgress(const QString& caption, int percent);
    QString caption() const;
    int position() const;

private:
    QLabel* m_caption;
    QProgressBar* m_bar;
    QElapsedTimer m_clock;
    RepaintThrottle m_throttle;
};

}  // namespace lumivol
