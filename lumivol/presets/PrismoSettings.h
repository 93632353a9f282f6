#pragma once
// One preset slot: four CT ranges, each with its bounds, colour and look. Index 0 of
// every array is unused; 1 to 4 are the ranges. The layout is the 152-byte record that
// workers copy by value.

#include <cstdint>

namespace lumivol {

using ColorRef = std::uint32_t;  // 0x00BBGGRR: red in the low byte

constexpr ColorRef RgbColor(int red, int green, int blue)
{
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

struct PrismoSettings {
    static constexpr int kRanges = 4;

    std::int16_t low[5] = {};
    std::int16_t high[5] = {};
    std::int32_t brightness[5] = {};  // percent
    double slope[5] = {};             // stored only; no rendering reads it
    double transparency[5] = {};      // percent
    ColorRef colour[5] = {};
    bool use[5] = {};

    int ActiveRangeCount() const
    {
        int count = 0;
        for (int k = 1; k <= kRanges; ++k)
            count += use[k] ? 1 : 0;
        return count;
    }
};

static_assert(sizeof(PrismoSettings) == 152, "preset records are copied as 152-byte blocks");

}  // namespace lumivol
