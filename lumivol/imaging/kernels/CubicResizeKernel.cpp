// Cubic-convolution resize of interleaved 8-bit channels, one separable pass per axis.
// The destination is made in bands of rows: each band scales just the source rows it
// needs across (kept unrounded, small enough to stay in the cache) and then blends
// them down. Large pictures are split among threads by destination rows; each thread
// writes its own rows and reads only the source, so the result does not depend on the
// thread count.

#include "lumivol/imaging/kernels/ImageKernels.h"
#include "platform/ParallelBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Below this many samples a thread is not worth starting.
constexpr long kSamplesPerThread = 1L << 18;

// Rows [firstRow, lastRow) of the source, columns of the destination: values kept
// unrounded. The channel count is a template argument so that the inner loops unroll.
template <int Channels>
void resizeRows(const ImgPlane& source, int destinationWidth, const std::vector<Taps>& taps, float* out,
                int firstRow, int lastRow)
{
    const size_t outRow = static_cast<size_t>(destinationWidth) * Channels;
    for (int y = firstRow; y < lastRow; ++y) {
        const unsigned char* row = source.pixels + static_cast<long>(y) * source.rowStep;
        float* target = out + (y - firstRow) * outRow;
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

#ifdef __SSE2__
// Four channels are one vector: each tap adds weight x pixel for all four at once, in
// the same order as the loop above, so the sums are the same to the bit.
template <>
void resizeRows<4>(const ImgPlane& source, int destinationWidth, const std::vector<Taps>& taps, float* out,
                   int firstRow, int lastRow)
{
    const size_t outRow = static_cast<size_t>(destinationWidth) * 4;
    const __m128i zero = _mm_setzero_si128();
    const auto pixel = [zero](const unsigned char* p) {
        int bytes;
        std::memcpy(&bytes, p, 4);
        const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
    };
    for (int y = firstRow; y < lastRow; ++y) {
        const unsigned char* row = source.pixels + static_cast<long>(y) * source.rowStep;
        float* target = out + (y - firstRow) * outRow;
        for (int x = 0; x < destinationWidth; ++x) {
            const Taps& t = taps[x];
            __m128 sum = _mm_mul_ps(_mm_set1_ps(t.weight[0]), pixel(row + t.index[0] * 4));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(t.weight[1]), pixel(row + t.index[1] * 4)));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(t.weight[2]), pixel(row + t.index[2] * 4)));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(t.weight[3]), pixel(row + t.index[3] * 4)));
            _mm_storeu_ps(target + x * 4, sum);
        }
    }
}
#endif

// Source rows [firstRow, lastRow) scaled across into `out`, one row after another.
void resizeRows(const ImgPlane& source, int destinationWidth, int channels, const std::vector<Taps>& taps,
                float* out, int firstRow, int lastRow)
{
    switch (channels) {
    case 1:
        return resizeRows<1>(source, destinationWidth, taps, out, firstRow, lastRow);
    case 3:
        return resizeRows<3>(source, destinationWidth, taps, out, firstRow, lastRow);
    default:
        return resizeRows<4>(source, destinationWidth, taps, out, firstRow, lastRow);
    }
}

// One destination row from four rows of the first pass. The pointers are restrict and
// the weights local so that the loop vectorises (a byte store may otherwise alias
// anything). Samples are clamped to 0..255 and rounded to the nearest value.
void blendRows(unsigned char* __restrict out, const float* __restrict r0, const float* __restrict r1,
               const float* __restrict r2, const float* __restrict r3, const Taps& t, size_t length)
{
    const float w0 = t.weight[0], w1 = t.weight[1], w2 = t.weight[2], w3 = t.weight[3];
    for (size_t i = 0; i < length; ++i) {
        float sum = w0 * r0[i] + w1 * r1[i] + w2 * r2[i] + w3 * r3[i];
        sum = sum < 0.0f ? 0.0f : sum;
        sum = sum > 255.0f ? 255.0f : sum;
        out[i] = static_cast<unsigned char>(static_cast<int>(sum + 0.5f));
    }
}

// Destination rows at a time: enough to share most of their source rows, few enough
// that those stay in the cache.
constexpr int kBandRows = 32;

struct Resize {
    const ImgPlane& source;
    const ImgPlane& destination;
    int channels;
    std::vector<Taps> columnTaps;
    std::vector<Taps> rowTaps;

    // Destination rows [firstRow, lastRow), band by band.
    void rows(int firstRow, int lastRow) const
    {
        const size_t rowLength = static_cast<size_t>(destination.width) * channels;
        std::vector<float> across;
        for (int top = firstRow; top < lastRow; top += kBandRows) {
            const int bottom = std::min(lastRow, top + kBandRows);
            int first = source.height, last = 0;
            for (int y = top; y < bottom; ++y)
                for (int index : rowTaps[y].index) {
                    first = std::min(first, index);
                    last = std::max(last, index + 1);
                }
            across.resize((last - first) * rowLength);
            resizeRows(source, destination.width, channels, columnTaps, across.data(), first, last);
            const float* band = across.data();
            for (int y = top; y < bottom; ++y) {
                const Taps& t = rowTaps[y];
                blendRows(destination.pixels + static_cast<long>(y) * destination.rowStep,
                          band + (t.index[0] - first) * rowLength, band + (t.index[1] - first) * rowLength,
                          band + (t.index[2] - first) * rowLength, band + (t.index[3] - first) * rowLength, t,
                          rowLength);
            }
        }
    }
};

void copyRows(const ImgPlane& source, const ImgPlane& destination, int channels)
{
    const size_t rowBytes = static_cast<size_t>(source.width) * channels;
    for (int y = 0; y < source.height; ++y)
        std::memcpy(destination.pixels + static_cast<long>(y) * destination.rowStep,
                    source.pixels + static_cast<long>(y) * source.rowStep, rowBytes);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int iplpxResizeCubic(const ImgPlane* source,
                                                                      const ImgPlane* destination, int channels,
                                                                      int xDst, int xSrc, int yDst, int ySrc)
{
    // The same size: every destination pixel samples its own source pixel with weight 1.
    if (xDst == xSrc && yDst == ySrc && destination->width == source->width &&
        destination->height == source->height) {
        copyRows(*source, *destination, channels);
        return 0;
    }
    try {
        const Resize resize{*source, *destination, channels,
                            makeTaps(destination->width, source->width, xDst, xSrc),
                            makeTaps(destination->height, source->height, yDst, ySrc)};
        // The cost of a destination row: its samples, once blended and about once
        // scaled across.
        if (!platform::forEachBlock(destination->height, 2L * destination->width * channels, kSamplesPerThread,
                                    [&resize](int first, int last) {
                                        resize.rows(first, last);
                                        return true;
                                    }))
            return -4;
    } catch (const std::bad_alloc&) {
        return -4;
    }
    return 0;
}
