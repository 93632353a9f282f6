#pragma once
// The receiver's CT phantom, for its benchmark and the compressor's round trips: a
// head-like slice (a disc of soft tissue with a bony ring and a little noise, as a
// scanner gives it; pure noise would not compress and is no CT), 12-bit values with the
// usual offset of 1024.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace testsupport {

inline std::vector<std::uint16_t> ctPhantomSlice(int size, int slice, std::mt19937& generator)
{
    std::normal_distribution<double> noise(0.0, 6.0);
    std::vector<std::uint16_t> pixels(std::size_t(size) * std::size_t(size));
    const double centre = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double r = std::hypot(x - centre, y - centre) / centre;
            double value = 24;  // air
            if (r < 0.8)
                value = 1064 + 20 * std::sin((x + slice) / 17.0);
            if (r > 0.7 && r < 0.8)
                value = 2200;
            pixels[std::size_t(y) * size + x] = std::uint16_t(std::clamp(value + noise(generator), 0.0, 4095.0));
        }
    }
    return pixels;
}

}  // namespace testsupport
