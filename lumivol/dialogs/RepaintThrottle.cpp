/*
 * Decides whether a progress step is painted now, measuring from the last painted step.
 */
#include "lumivol/dialogs/RepaintThrottle.h"

namespace lumivol {

bool RepaintThrottle::Due(qint64 nowMs, int percent, bool captionChanged)
{
    const bool due = !m_painted || captionChanged || percent >= 100 || percent < m_paintedPercent
        || nowMs - m_paintedAtMs >= kIntervalMs;
    // Skipped steps change nothing: after a paint at 100 ms, an ordinary step at 130 is skipped
    // and one at 140 is painted.
    if (due) {
        m_painted = true;
        m_paintedAtMs = nowMs;
        m_paintedPercent = percent;
    }
    return due;
}

}  // namespace lumivol
