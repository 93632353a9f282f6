#include "lumivol/view/FreehandOutline.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace lumivol {

namespace {

constexpr uint8_t kKept = 0;
constexpr uint8_t kCut = 255;

QPoint ToVoxels(QPoint viewPoint, double displayScale)
{
    if (displayScale <= 0)
        return QPoint();
    return QPoint(int(viewPoint.x() / displayScale), int(viewPoint.y() / displayScale));
}

// A canvas over `area`: drawing and filling take coordinates of the mask.
class MaskCanvas {
public:
    explicit MaskCanvas(const QRect& area)
        : m_left(area.left()), m_top(area.top()), m_width(area.width()), m_height(area.height()),
          m_bytes(size_t(area.width()) * size_t(area.height()), kKept)
    {
    }

    // A one-pixel line including both ends; pixels outside the mask are skipped.
    void Line(QPoint a, QPoint b)
    {
        int x = a.x(), y = a.y();
        const int dx = std::abs(b.x() - x), sx = x < b.x() ? 1 : -1;
        const int dy = -std::abs(b.y() - y), sy = y < b.y() ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            Set(x, y);
            if (x == b.x() && y == b.y())
                return;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x += sx;
            }
            if (twice <= dx) {
                error += dx;
                y += sy;
            }
        }
    }

    // Marks as cut every kept pixel that a four-neighbour walk from the canvas's border
    // reaches without crossing the outline. Four neighbours, so that a diagonal step of
    // the outline is no gap.
    void CutOutside()
    {
        std::vector<std::pair<int, int>> pending;
        auto visit = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= m_width || y >= m_height || At(x, y) != kKept)
                return;
            At(x, y) = kCut;
            pending.emplace_back(x, y);
        };
        for (int x = 0; x < m_width; ++x) {
            visit(x, 0);
            visit(x, m_height - 1);
        }
        for (int y = 0; y < m_height; ++y) {
            visit(0, y);
            visit(m_width - 1, y);
        }
        while (!pending.empty()) {
            const auto [x, y] = pending.back();
            pending.pop_back();
            visit(x - 1, y);
            visit(x + 1, y);
            visit(x, y - 1);
            visit(x, y + 1);
        }
    }

    // The canvas's bytes inside the mask box.
    std::vector<uint8_t> Window(const CutMaskBox& box) const
    {
        std::vector<uint8_t> mask(size_t(box.columns) * size_t(box.rows));
        for (int y = 0; y < box.rows; ++y) {
            const uint8_t* row = &m_bytes[size_t(y - m_top) * size_t(m_width) + size_t(-m_left)];
            std::copy(row, row + box.columns, mask.begin() + ptrdiff_t(y) * box.columns);
        }
        return mask;
    }

private:
    uint8_t& At(int x, int y) { return m_bytes[size_t(y) * size_t(m_width) + size_t(x)]; }

    void Set(int x, int y)
    {
        x -= m_left;
        y -= m_top;
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            At(x, y) = kCut;
    }

    int m_left;
    int m_top;
    int m_width;
    int m_height;
    std::vector<uint8_t> m_bytes;
};

}  // namespace

void FreehandOutline::Start(QPoint viewPoint, double displayScale)
{
    Clear();
    Append(viewPoint, displayScale);
}

void FreehandOutline::Append(QPoint viewPoint, double displayScale)
{
    m_points.push_back(ToVoxels(viewPoint, displayScale));
    m_viewBounds = m_viewBounds.isNull() ? QRect(viewPoint, viewPoint) : m_viewBounds.united(QRect(viewPoint, viewPoint));
}

void FreehandOutline::Clear()
{
    m_points.clear();
    m_viewBounds = QRect();
}

std::vector<uint8_t> BuildCutMask(const std::vector<QPoint>& outline, int offset, double scale,
                                  const CutMaskBox& box)
{
    if (box.columns <= 0 || box.rows <= 0)
        return {};
    std::vector<QPoint> placed;
    for (const QPoint& p : outline)
        placed.emplace_back(int(scale * (p.x() - offset - 1)) - box.left, int(scale * p.y()) - box.top);
    // The canvas holds the whole outline with a free ring around it, so that an outline
    // reaching past the mask's edges still encloses what it encloses.
    QRect area(0, 0, box.columns, box.rows);
    for (const QPoint& p : placed)
        area = area.united(QRect(p, p));
    MaskCanvas canvas(area.adjusted(-1, -1, 1, 1));
    for (size_t k = 0; k < placed.size(); ++k)
        canvas.Line(placed[k], placed[(k + 1) % placed.size()]);
    canvas.CutOutside();
    return canvas.Window(box);
}

}  // namespace lumivol
