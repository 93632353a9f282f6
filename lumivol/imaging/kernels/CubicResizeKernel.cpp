// Cubic-convolution resize of interleaved 8-bit channels, one separable pass per axis.

#include "lumivol/imaging/kernels/ImageKernels.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Keys' cubic convolution kernel with a = -0.5: it reproduces straight ramps exactly.
double cubic(double t)
{
    constexpr double a = -0.5;
    const double x = std::fabs(t);
    if (x <= 1.0)
        return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0)
        return ((a * x - 5.0 * a) * x + 8.0 * a) * x - 4.0 * a;
    return 0.0;
}

// The four source samples and their weights for one destination position.
struct Taps {
    int index[4];
    float weight[4];
};

std::vector<Taps> makeTaps(int destinationLength, int sourceLength, int numerator, int denominator)
{
    std::vector<Taps> taps(static_cast<size_t>(destinationLength));
    const double step = static_cast<double>(denominator) / numerator;
    for (int d = 0; d < destinationLength; ++d) {
        const double position = (d + 0.5) * step - 0.5;
        const double first = std::floor(position);
        const double fraction = position - first;
        for (int k = 0; k < 4; ++k) {
            const long index = static_cast<long>(first) - 1 + k;
            taps[d].index[k] = static_cast<int>(std::clamp<long>(index, 0, sourceLength - 1));
            taps[d].weight[k] = static_cast<float>(cubic(fraction + 1.0 - k));
        }
    }
    return taps;
}

unsigned char toSample(float value)
{
    return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
}

// Rows of the source, columns of the destination: values kept unrounded.
void resizeRows(const ImgPlane& source, int destinationWidth, int channels, const std::vector<Taps>& taps,
                std::vector<float>& out)
{
    const size_t outRow = static_cast<size_t>(destinationWidth) * channels;
    for (int y = 0; y < source.height; ++y) {
        const unsigned char* row = source.pixels + static_cast<long>(y) * source.rowStep;
        float* target = out.data() + y * outRow;
        for (int x = 0; x < destinationWidth; ++x) {
            const Taps& t = taps[x];
            for (int c = 0; c < channels; ++c) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += t.weight[k] * row[t.index[k] * channels + c];
                target[x * channels + c] = sum;
            }
        }
    }
}

void resizeColumns(const std::vector<float>& rows, const ImgPlane& destination, int channels,
                   const std::vector<Taps>& taps)
{
    const size_t rowLength = static_cast<size_t>(destination.width) * channels;
    for (int y = 0; y < destination.height; ++y) {
        const Taps& t = taps[y];
        unsigned char* out = destination.pixels + static_cast<long>(y) * destination.rowStep;
        for (size_t i = 0; i < rowLength; ++i) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += t.weight[k] * rows[t.index[k] * rowLength + i];
            out[i] = toSample(sum);
        }
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int iplpxResizeCubic(const ImgPlane* source,
                                                                      const ImgPlane* destination, int channels,
                                                                      int xDst, int xSrc, int yDst, int ySrc)
{
    try {
        const std::vector<Taps> columnTaps = makeTaps(destination->width, source->width, xDst, xSrc);
        const std::vector<Taps> rowTaps = makeTaps(destination->height, source->height, yDst, ySrc);
        std::vector<float> rows(static_cast<size_t>(destination->width) * channels * source->height);
        resizeRows(*source, destination->width, channels, columnTaps, rows);
        resizeColumns(rows, *destination, channels, rowTaps);
    } catch (const std::bad_alloc&) {
        return -4;
    }
    return 0;
}
