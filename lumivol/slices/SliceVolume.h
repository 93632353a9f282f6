#pragma once
// A volume as its readers take it from the slice store, and a box of it: the one shape
// that the main window, the render job, the engine, the benchmark and the tests pass on.

#include <cstdint>

namespace lumivol {

// The no-data value of the slice store: what is left of a value far below air. It is
// no CT value, so nothing that moves CT values (an HU offset) moves it.
inline constexpr std::int16_t kNoDataValue = 32767;

// SliceCount pointers to Columns x Rows values each, row by row; null: no volume.
struct SliceVolume {
    const std::int16_t* const* Slices = nullptr;
    int SliceCount = 0, Columns = 0, Rows = 0;
};

// A box of a volume: first column, row and slice, and the extents.
struct VolumeBox {
    int x = 0, y = 0, z = 0;
    int width = 0, height = 0, depth = 0;

    // The whole volume.
    static VolumeBox Whole(const SliceVolume& volume)
    {
        return {0, 0, 0, volume.Columns, volume.Rows, volume.SliceCount};
    }
};

}  // namespace lumivol
