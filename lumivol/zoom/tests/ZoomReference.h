#pragma once
// The zoom's own rescale written out directly in double precision, pixel by pixel, as
// the tests' reference; and test pictures. A sum a hair below a whole number (weights
// that add up to one in exact arithmetic) is truncated as the exact sum would be.

#include "lumivol/zoom/FilterZoomJob.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zoomtest {

using Kernel = double (*)(double);

inline int reflect(int j, int length)
{
    if (j < 0)
        j = -j;
    else if (j >= length)
        j = 2 * length - j - 1;
    return std::clamp(j, 0, length - 1);
}

// One target sample of a line of `sourceLength` samples read through `sample`.
template <typename Sample>
uint8_t referenceSample(int k, int targetLength, int sourceLength, Kernel kernel, double support, Sample sample)
{
    const double s = double(targetLength) / sourceLength;
    const double c = k / s;
    const double w = s < 1.0 ? support / s : support;
    double sum = 0;
    for (int j = int(std::ceil(c - w)); j <= int(std::floor(c + w)); ++j) {
        const double weight = s < 1.0 ? kernel((c - j) * s) * s : kernel(c - j);
        sum += weight * sample(reflect(j, sourceLength));
    }
    return uint8_t(std::clamp(sum, 0.0, 250.0) + 1e-6);
}

// Rows first into a byte image, then columns, as the rescale does.
inline std::vector<uint8_t> referenceZoom(const std::vector<uint8_t>& source, int sw, int sh, int tw, int th,
                                          Kernel kernel, double support)
{
    std::vector<uint8_t> between(size_t(tw) * sh);
    for (int y = 0; y < sh; ++y)
        for (int k = 0; k < tw; ++k)
            between[size_t(y) * tw + k] =
                referenceSample(k, tw, sw, kernel, support, [&](int j) { return source[size_t(y) * sw + j]; });
    std::vector<uint8_t> target(size_t(tw) * th);
    for (int x = 0; x < tw; ++x)
        for (int k = 0; k < th; ++k)
            target[size_t(k) * tw + x] =
                referenceSample(k, th, sh, kernel, support, [&](int j) { return between[size_t(j) * tw + x]; });
    return target;
}

// Edges, ramps and noise over the full 0..255 range, different in each channel.
inline std::vector<uint8_t> testPicture(int width, int height, int channels)
{
    std::vector<uint8_t> p(size_t(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const int edge = (x / 7 + y / 5 + c) % 2 ? 255 : 0;
                const int noise = (x * 37 + y * 91 + c * 53 + x * y * 7) % 256;
                p[(size_t(y) * width + x) * channels + c] = uint8_t((x + y) % 3 == 0 ? edge : noise);
            }
    return p;
}

// Channel `c` of an interleaved picture.
inline std::vector<uint8_t> channelOf(const std::vector<uint8_t>& picture, int channels, int c)
{
    std::vector<uint8_t> plane(picture.size() / channels);
    for (size_t i = 0; i < plane.size(); ++i)
        plane[i] = picture[i * channels + c];
    return plane;
}

// The largest difference between two planes of equal size.
inline int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return a.size() == b.size() ? largest : 1000;
}

// A test picture, a target and the job that zooms one into the other. Moving keeps
// the job's pointers valid (the vectors keep their buffers); copying would not.
struct TestZoom {
    TestZoom(int sw, int sh, int tw, int th, int bytesPerPixel)
        : source(testPicture(sw, sh, bytesPerPixel)), target(size_t(tw) * th * bytesPerPixel, 0xEE)
    {
        job.Source = source.data();
        job.Target = target.data();
        job.SourceWidth = sw;
        job.SourceHeight = sh;
        job.TargetWidth = tw;
        job.TargetHeight = th;
        job.BytesPerPixel = bytesPerPixel;
    }
    TestZoom(TestZoom&&) = default;
    TestZoom(const TestZoom&) = delete;
    TestZoom& operator=(const TestZoom&) = delete;
    std::vector<uint8_t> source, target;
    lumivol::CFilterZoomJob job;
};

}  // namespace zoomtest
