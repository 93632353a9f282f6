#pragma once
// The slab lines of the three projection views, in view pixels, and the rules of their
// drags. View 1 ("CC") shows the column bounds vertically and the row bounds
// horizontally, view 3 ("AP") the column bounds vertically and the slice bounds
// horizontally, view 4 ("LL") the row bounds vertically and the slice bounds
// horizontally. Each view has two handles: the middle of its lower horizontal line and
// the middle of its right vertical line.

#include "lumivol/projection/SlabBox.h"
#include "lumivol/view/ViewTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace lumivol {

enum SlabLineCode { kNoSlabLine = 0, kSlabX0 = 1, kSlabX1 = 2, kSlabY0 = 3, kSlabY1 = 4, kSlabZ0 = 5, kSlabZ1 = 6 };

// The projection views are kViewCC, kViewAP and kViewLL.

struct SlabLines {
    int x0 = 0, x1 = 0;  // column bounds
    int y0 = 0, y1 = 0;  // row bounds
    int z0 = 0, z1 = 0;  // slice bounds

    int& Line(int code);
    int Line(int code) const;
};

struct SlabHandles {
    QPoint lower;  // on the lower horizontal line
    QPoint right;  // on the right vertical line
};

// The pixels within which a line or a handle is hit.
inline constexpr int kSlabHitDistance = 10;
// The least distance a dragged line keeps from its partner.
inline constexpr int kSlabLineGap = 3;

SlabHandles SlabHandlePoints(const SlabLines& lines, int viewType);

// The line of the view within 10 pixels of the point, and only along its extent
// between the other pair of lines; kNoSlabLine for none or a view without lines.
int SlabLineHitTest(const SlabLines& lines, int viewType, QPoint point);
// Whether one of the view's handles lies within 10 pixels of the point.
bool SlabHandleHitTest(const SlabLines& lines, int viewType, QPoint point);

// Whether the line is drawn vertically in the view (and so follows the mouse
// horizontally).
bool SlabLineIsVertical(int code, int viewType);

// The dragged line follows the point but stays 3 pixels from its partner: a lower
// line at most partner - 3, an upper one at least partner + 3.
void DragSlabLine(SlabLines& lines, int code, int viewType, QPoint point);

// A handle drag moves both pairs of lines of the view by the movement since the
// button went down (`start` holds the lines then), keeping their distances and each
// pair within [0, picture size - 1].
void DragSlabHandle(SlabLines& lines, const SlabLines& start, int viewType, QPoint movement, QSize picture);

// The slab box that the lines stand for: a line at view pixel p marks voxel
// trunc((p + 0.5) / displayScale), as the box edges do, each clamped to [0, count - 1].
SlabBox SlabLinesToVoxels(const SlabLines& lines, double displayScale, int columns, int rows, int slices);

// What the painting draws of a view's slabs, in view pixels: the two pairs of lines
// (column bounds in (150, 150, 255), row bounds in (0, 255, 0), slice bounds in
// (255, 255, 0), each between the other pair) and the two handles, each two small
// rectangles with a pen 2 pixels wide in the view's colours.
struct SlabRgb {
    int r = 0, g = 0, b = 0;
};
struct SlabLineMark {
    QPoint from, to;
    SlabRgb colour;
};
struct SlabHandleMark {
    QRect rect;  // corners inclusive
    SlabRgb colour;
};
struct SlabMarks {
    std::vector<SlabLineMark> lines;
    std::vector<SlabHandleMark> handles;
};
SlabMarks SlabMarksOf(const SlabLines& lines, int viewType);

// "AutoSlabs" cycles 0 -> 1 -> 2 -> 0; the label shows strings 192 to 194.
int NextAutoSlabs(int autoSlabs);
unsigned AutoSlabsLabelString(int autoSlabs);
// With 2 the projections follow every movement of a slab drag; with 1 they are
// recomputed once when the button goes up.
inline bool RecomputeOnSlabMove(int autoSlabs) { return autoSlabs == 2; }
inline bool RecomputeOnSlabRelease(int autoSlabs) { return autoSlabs == 1; }

}  // namespace lumivol
