#include "lumivol/view/VolumeBox.h"

#include <algorithm>

namespace lumivol {

namespace {

constexpr int kMinimumExtent = 20;

// Clamps an extent into [minimum, available]; the minimum wins when that is empty.
int clampExtent(int value, int available)
{
    return std::max(std::min(value, available), kMinimumExtent);
}

int roundDownTo4(int v)
{
    return v / 4 * 4;
}

// Shrinks `extent` together with its far edge until the extent is a multiple of 4.
void shrinkToMultipleOf4(int& extent, int& farEdge)
{
    while (extent % 4 != 0) {
        --extent;
        --farEdge;
    }
}

void freehandRule(const VolumeBoxInput& in, VolumeBox& b)
{
    int minU = 9999, maxU = -9999, minV = 9999, maxV = -9999;
    for (const QPoint& p : in.outline) {
        const int u = p.x() - 1;
        const int v = p.y();
        minU = std::min(minU, u);
        maxU = std::max(maxU, u);
        minV = std::min(minV, v);
        maxV = std::max(maxV, v);
    }
    int width = maxU + 5 - minU, right = maxU + 2;
    shrinkToMultipleOf4(width, right);
    int height = maxV - minV + 5, bottom = maxV + 2;
    shrinkToMultipleOf4(height, bottom);
    b.x = minU - 2;
    b.y = minV - 2;
    b.width = right - minU + 3;
    b.height = bottom - minV + 3;
}

void boxRule(const VolumeBoxInput& in, VolumeBox& b)
{
    const auto& cc = in.boxCC;
    b.x = cc.left - 1;
    b.width = cc.right - cc.left;
    b.y = cc.top;
    b.height = cc.bottom - cc.top;
}

}  // namespace

VolumeBox ComputeVolumeBox(const VolumeBoxInput& in)
{
    VolumeBox b{0, 0, 0, in.columns, in.rows, in.slices};
    if (!in.box && !(in.freehand && !in.outline.empty()))
        return b;
    if (in.freehand)
        freehandRule(in, b);
    else
        boxRule(in, b);
    const int zFirst = in.boxAP.top;
    b.depth = in.boxAP.bottom - in.boxAP.top;

    b.x = std::clamp(b.x, 0, std::max(in.columns - 1, 0));
    b.width = clampExtent(b.width, in.columns - b.x - 1);
    b.y = std::clamp(b.y, 0, std::max(in.rows - 1, 0));
    b.height = clampExtent(b.height, in.rows - b.y - 1);
    // The slice axis runs the other way in the "AP" view.
    b.z = std::clamp(in.slices - b.depth - zFirst - 1, 0, std::max(in.slices - 1, 0));
    b.depth = clampExtent(b.depth, in.slices - b.z - 1);
    b.width = roundDownTo4(b.width);
    b.height = roundDownTo4(b.height);
    b.depth = roundDownTo4(b.depth);
    // A box that the minimum extent pushed past the far edge moves back inside.
    b.x = std::max(std::min(b.x, in.columns - b.width), 0);
    b.y = std::max(std::min(b.y, in.rows - b.height), 0);
    b.z = std::max(std::min(b.z, in.slices - b.depth), 0);
    return b;
}

}  // namespace lumivol
