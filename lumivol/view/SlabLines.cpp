/*
 * Maps the six slab lines to the three projection views and back to voxels. PairsOf picks the two
 * pairs that a view shows, and the hit tests, the drags and the marks all go through it, so a view
 * without pairs gets no hit, no change and no marks. Codes run from 1 to 6, odd for the low line
 * of a pair and even for its high one, and the partner and limit arithmetic relies on that. The
 * drags work in view pixels; SlabLinesToVoxels converts the result.
 */
#include "lumivol/view/SlabLines.h"

#include <algorithm>
#include <cstdlib>

namespace lumivol {

namespace {

// The codes of the view's vertical pair and horizontal pair (the first of each pair).
struct ViewPairs {
    int vertical = kNoSlabLine;
    int horizontal = kNoSlabLine;
};

ViewPairs PairsOf(int viewType)
{
    switch (viewType) {
    case kViewCC:
        return {kSlabX0, kSlabY0};
    case kViewAP:
        return {kSlabX0, kSlabZ0};
    case kViewLL:
        return {kSlabY0, kSlabZ0};
    default:
        return {};
    }
}

int PartnerOf(int code)
{
    // Holds for codes 1 to 6 only: 3 gives 4, and 4 gives 3.
    return code % 2 == 1 ? code + 1 : code - 1;
}

bool Between(int v, int a, int b)
{
    // Takes the bounds in either order, so a pair whose lines have crossed can still be hit.
    return v >= std::min(a, b) && v <= std::max(a, b);
}

bool Near(int a, int b)
{
    return std::abs(a - b) < kSlabHitDistance;
}

// Shifts a pair by `by`, limited so that both stay in [0, size - 1].
void ShiftPair(int& low, int& high, int startLow, int startHigh, int by, int size)
{
    const int least = -std::min(startLow, startHigh);
    const int most = size - 1 - std::max(startLow, startHigh);
    // For 40 and 160 in a size of 200 the shift may run from -40 to 39, so 90 becomes 39 and the
    // distance of 120 is kept. A pair wider than the picture makes most smaller than least, which
    // std::clamp does not allow; its lower line then goes to 0.
    const int shift = most < least ? least : std::clamp(by, least, most);
    low = startLow + shift;
    high = startHigh + shift;
}

}  // namespace

int& SlabLines::Line(int code)
{
    // The array order must match the codes. A code outside 1 to 6 is clamped to the first or last
    // line, so callers have to rule out kNoSlabLine themselves.
    int* lines[] = {&x0, &x1, &y0, &y1, &z0, &z1};
    return *lines[std::clamp(code, 1, 6) - 1];
}

int SlabLines::Line(int code) const
{
    return const_cast<SlabLines*>(this)->Line(code);
}

SlabHandles SlabHandlePoints(const SlabLines& lines, int viewType)
{
    const ViewPairs pairs = PairsOf(viewType);
    if (pairs.vertical == kNoSlabLine)
        return {};
    const int left = lines.Line(pairs.vertical), right = lines.Line(pairs.vertical + 1);
    const int top = lines.Line(pairs.horizontal), bottom = lines.Line(pairs.horizontal + 1);
    // Each handle sits in the middle of a line: columns 40 to 160 and rows 30 to 150 in CC give
    // (100, 150) and (160, 90).
    return SlabHandles{QPoint((left + right) / 2, bottom), QPoint(right, (top + bottom) / 2)};
}

int SlabLineHitTest(const SlabLines& lines, int viewType, QPoint point)
{
    const ViewPairs pairs = PairsOf(viewType);
    if (pairs.vertical == kNoSlabLine)
        return kNoSlabLine;
    const int left = lines.Line(pairs.vertical), right = lines.Line(pairs.vertical + 1);
    const int top = lines.Line(pairs.horizontal), bottom = lines.Line(pairs.horizontal + 1);
    // Vertical lines are tried first, so they win near a corner. A line counts only along its
    // stretch between the other pair, not across the whole view.
    for (int code : {pairs.vertical, pairs.vertical + 1})
        if (Near(point.x(), lines.Line(code)) && Between(point.y(), top, bottom))
            return code;
    for (int code : {pairs.horizontal, pairs.horizontal + 1})
        if (Near(point.y(), lines.Line(code)) && Between(point.x(), left, right))
            return code;
    return kNoSlabLine;
}

bool SlabHandleHitTest(const SlabLines& lines, int viewType, QPoint point)
{
    if (PairsOf(viewType).vertical == kNoSlabLine)
        return false;
    const SlabHandles handles = SlabHandlePoints(lines, viewType);
    // Both coordinates must be near, which makes the target a square around the handle. A handle
    // lies on a line, so the same point also passes the line test; a caller that wants the handle
    // has to ask for it first.
    auto near = [&](QPoint h) { return Near(point.x(), h.x()) && Near(point.y(), h.y()); };
    return near(handles.lower) || near(handles.right);
}

bool SlabLineIsVertical(int code, int viewType)
{
    const int vertical = PairsOf(viewType).vertical;
    return vertical != kNoSlabLine && (code == vertical || code == vertical + 1);
}

void DragSlabLine(SlabLines& lines, int code, int viewType, QPoint point)
{
    // Keeps other codes from reaching Line, which would clamp them and move a line nobody dragged.
    if (code < kSlabX0 || code > kSlabZ1)
        return;
    const int partner = lines.Line(PartnerOf(code));
    const int wanted = SlabLineIsVertical(code, viewType) ? point.x() : point.y();
    // The partner stays where it is and the dragged line stops kSlabLineGap before it, so a drag
    // cannot make the pair cross.
    lines.Line(code) = code % 2 == 1 ? std::min(wanted, partner - kSlabLineGap)
                                     : std::max(wanted, partner + kSlabLineGap);
}

void DragSlabHandle(SlabLines& lines, const SlabLines& start, int viewType, QPoint movement, QSize picture)
{
    const ViewPairs pairs = PairsOf(viewType);
    if (pairs.vertical == kNoSlabLine)
        return;
    // Computed from the start lines and not from the current ones, so movement is the whole way
    // since start was taken. Coming back from beyond an edge thus restores the pair's place.
    ShiftPair(lines.Line(pairs.vertical), lines.Line(pairs.vertical + 1), start.Line(pairs.vertical),
              start.Line(pairs.vertical + 1), movement.x(), picture.width());
    ShiftPair(lines.Line(pairs.horizontal), lines.Line(pairs.horizontal + 1), start.Line(pairs.horizontal),
              start.Line(pairs.horizontal + 1), movement.y(), picture.height());
}

namespace {

int LineToVoxel(int line, double displayScale, int count)
{
    if (count < 1)
        return 0;
    const double voxel = displayScale > 0 ? (line + 0.5) / displayScale : 0.0;
    return std::clamp(int(std::clamp(voxel, -1.0, double(count))), 0, count - 1);
}

const SlabRgb kColumnColour{150, 150, 255};
const SlabRgb kRowColour{0, 255, 0};
const SlabRgb kSliceColour{255, 255, 0};

SlabRgb ColourOf(int code)
{
    return code <= kSlabX1 ? kColumnColour : code <= kSlabY1 ? kRowColour : kSliceColour;
}

// The pen colours of each view's handles: the lower one's left and right rectangle,
// then the right one's.
struct HandleColours {
    SlabRgb lowerLeft, lowerRight, rightLeft, rightRight;
};

HandleColours HandleColoursOf(int viewType)
{
    switch (viewType) {
    case kViewCC:
        return {kRowColour, {15, 150, 255}, kRowColour, kColumnColour};
    case kViewAP:
        return {kSliceColour, kColumnColour, kSliceColour, kColumnColour};
    default:
        return {kSliceColour, kRowColour, kSliceColour, kRowColour};
    }
}

void AddHandle(SlabMarks& marks, QPoint at, SlabRgb left, SlabRgb right)
{
    // QRect includes both corners, so each rectangle is 3 wide and 7 high, and the column at.x()
    // between the two stays free.
    marks.handles.push_back({QRect(QPoint(at.x() - 3, at.y() - 3), QPoint(at.x() - 1, at.y() + 3)), left});
    marks.handles.push_back({QRect(QPoint(at.x() + 1, at.y() - 3), QPoint(at.x() + 3, at.y() + 3)), right});
}

}  // namespace

SlabBox SlabLinesToVoxels(const SlabLines& lines, double displayScale, int columns, int rows, int slices)
{
    SlabBox v;
    v.x0 = LineToVoxel(lines.x0, displayScale, columns);
    v.x1 = LineToVoxel(lines.x1, displayScale, columns);
    v.y0 = LineToVoxel(lines.y0, displayScale, rows);
    v.y1 = LineToVoxel(lines.y1, displayScale, rows);
    v.z0 = LineToVoxel(lines.z0, displayScale, slices);
    v.z1 = LineToVoxel(lines.z1, displayScale, slices);
    return v;
}

SlabMarks SlabMarksOf(const SlabLines& lines, int viewType)
{
    const ViewPairs pairs = PairsOf(viewType);
    SlabMarks marks;
    if (pairs.vertical == kNoSlabLine)
        return marks;
    const int left = lines.Line(pairs.vertical), right = lines.Line(pairs.vertical + 1);
    const int top = lines.Line(pairs.horizontal), bottom = lines.Line(pairs.horizontal + 1);
    for (int code : {pairs.horizontal, pairs.horizontal + 1})
        marks.lines.push_back({QPoint(left, lines.Line(code)), QPoint(right, lines.Line(code)), ColourOf(code)});
    for (int code : {pairs.vertical, pairs.vertical + 1})
        marks.lines.push_back({QPoint(lines.Line(code), top), QPoint(lines.Line(code), bottom), ColourOf(code)});
    const SlabHandles handles = SlabHandlePoints(lines, viewType);
    // Views without pairs have returned above, so the default colours there serve the LL view.
    const HandleColours colours = HandleColoursOf(viewType);
    AddHandle(marks, handles.lower, colours.lowerLeft, colours.lowerRight);
    AddHandle(marks, handles.right, colours.rightLeft, colours.rightRight);
    return marks;
}

int NextAutoSlabs(int autoSlabs)
{
    // Steps 0, 1, 2 and back to 0; an unexpected value also returns to 0.
    return autoSlabs == 0 ? 1 : autoSlabs == 1 ? 2 : 0;
}

unsigned AutoSlabsLabelString(int autoSlabs)
{
    return autoSlabs == 1 ? 193u : autoSlabs == 2 ? 194u : 192u;
}

}  // namespace lumivol
