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

// Rounded to the nearest value and clamped to 0..255.
unsigned char toSample(float value)
{
    const float clamped = std::clamp(value, 0.0f, 255.0f);
    return static_cast<unsigned char>(clamped + 0.5f);
}

// Rows of the source, columns of the destination: values kept unrounded. The channel
// count is a template argument so that the inner loops unroll.
template <int Channels>
void resizeRows(const ImgPlane& source, int destinationWidth, const std::vector<Taps>& taps, float* out)
{
    const size_t outRow = static_cast<size_t>(destinationWidth) * Channels;
    for (int y = 0; y < source.height; ++y) {
        const unsigned char* row = source.pixels + static_cast<long>(y) * source.rowStep;
        float* target = out + y * outRow;
        for (int x = 0; x < destinationWidth; ++x) {
            const Taps& t = taps[x];
            const unsigned char* p0 = row + t.index[0] * Channels;
            const unsigned char* p1 = row + t.index[1] * Channels;
            const unsigned char* p2 = row + t.index[2] * Channels;
            const unsigned char* p3 = row + t.index[3] * Channels;
            for (int c = 0; c < Channels; ++c)
                target[x * Channels + c] =
                    t.weight[0] * p0[c] + t.weight[1] * p1[c] + t.weight[2] * p2[c] + t.weight[3] * p3[c];
        }
    }
}

void resizeRows(const ImgPlane& source, int destinationWidth, int channels, const std::vector<Taps>& taps,
                std::vector<float>& out)
{
    switch (channels) {
    case 1:
        return resizeRows<1>(source, destinationWidth, taps, out.data());
    case 3:
        return resizeRows<3>(source, destinationWidth, taps, out.data());
    default:
        return resizeRows<4>(source, destinationWidth, taps, out.data());
    }
}

void resizeColumns(const std::vector<float>& rows, const ImgPlane& destination, int channels,
                   const std::vector<Taps>& taps)
{
    const size_t rowLength = static_cast<size_t>(destination.width) * channels;
    for (int y = 0; y < destination.height; ++y) {
        const Taps& t = taps[y];
        const float* r0 = rows.data() + t.index[0] * rowLength;
        const float* r1 = rows.data() + t.index[1] * rowLength;
        const float* r2 = rows.data() + t.index[2] * rowLength;
        const float* r3 = rows.data() + t.index[3] * rowLength;
        unsigned char* out = destination.pixels + static_cast<long>(y) * destination.rowStep;
        for (size_t i = 0; i < rowLength; ++i) {
            const float sum = t.weight[0] * r0[i] + t.weight[1] * r1[i] + t.weight[2] * r2[i] + t.weight[3] * r3[i];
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
