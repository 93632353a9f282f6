// The 3x3 Gaussian of one 8-bit channel.

#include "lumivol/imaging/kernels/ImageKernels.h"

#include <algorithm>
#include <new>
#include <vector>

namespace lumivol {
namespace {

// Vertical 1-2-1 sums of one row, with the rows above and below clamped to the edge.
void sumColumns(const unsigned char* above, const unsigned char* row, const unsigned char* below, int width,
                int* sums)
{
    for (int x = 0; x < width; ++x)
        sums[x] = above[x] + 2 * row[x] + below[x];
}

// Horizontal 1-2-1 of the column sums, with the columns beyond the edge repeated.
void filterRow(const int* sums, int width, unsigned char* out)
{
    if (width == 1) {
        out[0] = static_cast<unsigned char>((4 * sums[0] + 8) >> 4);
        return;
    }
    out[0] = static_cast<unsigned char>((3 * sums[0] + sums[1] + 8) >> 4);
    for (int x = 1; x < width - 1; ++x)
        out[x] = static_cast<unsigned char>((sums[x - 1] + 2 * sums[x] + sums[x + 1] + 8) >> 4);
    out[width - 1] = static_cast<unsigned char>((sums[width - 2] + 3 * sums[width - 1] + 8) >> 4);
}

}  // namespace
}  // namespace lumivol

extern "C" __attribute__((visibility("default"))) int iplpxGaussian3x3(const unsigned char* source, int sourceStep,
                                                                      unsigned char* destination,
                                                                      int destinationStep, int width, int height)
{
    std::vector<int> sums;
    try {
        sums.resize(static_cast<size_t>(width));
    } catch (const std::bad_alloc&) {
        return -4;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = source + static_cast<long>(y) * sourceStep;
        const unsigned char* above = source + static_cast<long>(std::max(y - 1, 0)) * sourceStep;
        const unsigned char* below = source + static_cast<long>(std::min(y + 1, height - 1)) * sourceStep;
        lumivol::sumColumns(above, row, below, width, sums.data());
        lumivol::filterRow(sums.data(), width, destination + static_cast<long>(y) * destinationStep);
    }
    return 0;
}
