#pragma once
// When a progress display repaints while the user-interface thread is busy with the
// work it reports: at most once every interval, so that painting does not slow the
// work down, but always for the first step, a step with a new caption, a step that
// goes back (a new pass) and the last step (100 %).

#include <QtGlobal>

namespace lumivol {

class RepaintThrottle {
public:
    static constexpr qint64 kIntervalMs = 40;

    // true when the step reported at `nowMs` (a monotonic clock) is to be painted; the
    // step then counts as painted.
    bool Due(qint64 nowMs, int percent, bool captionChanged);

private:
    bool m_painted = false;
    qint64 m_paintedAtMs = 0;
    int m_paintedPercent = 0;
};

}  // namespace lumivol
