#pragma once
// The freehand outline drawn on the "CC" view, and the cut-away mask the renderer takes
// from it.

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

namespace lumivol {

class FreehandOutline {
public:
    // Empties the outline and starts it at the view point.
    void Start(QPoint viewPoint, double displayScale);
    // Appends the view point as (x / displayScale, y / displayScale), truncated, and
    // extends the bounding rectangle (in view pixels) by it.
    void Append(QPoint viewPoint, double displayScale);
    void Clear();

    const std::vector<QPoint>& Points() const { return m_points; }
    // The view pixels the drag passed through; the "CC" box follows it.
    QRect ViewBounds() const { return m_viewBounds; }
    bool IsEmpty() const { return m_points.empty(); }

private:
    std::vector<QPoint> m_points;
    QRect m_viewBounds;
};

// Where the mask lies in the volume's columns and rows.
struct CutMaskBox {
    int left = 0;  // first column
    int top = 0;   // first row
    int columns = 0;
    int rows = 0;
};

// The cut-away mask of box columns x box rows bytes, row by row: 255 outside the
// outline and on it (cut away), 0 inside (kept). Outline point (x, y) lies at
// (trunc(scale x (x - offset - 1)) - box left, trunc(scale x y) - box top). The
// outline is closed from its last point back to its first, so an outline whose ends
// do not meet still has an inside; the outside is everything reachable from beyond the
// outline without crossing it, also where the outline runs past the mask's edges.
std::vector<uint8_t> BuildCutMask(const std::vector<QPoint>& outline, int offset, double scale,
                                  const CutMaskBox& box);

}  // namespace lumivol
