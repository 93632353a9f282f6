#pragma once
// A synthetic dental CT volume: a jaw-like bone arch with teeth inside soft tissue,
// air around it, and padding outside the circular field of view, as signed 16-bit
// stored values that give CT numbers with the rescale intercept below.

#include <QString>

#include <cstdint>
#include <vector>

namespace samplect {

inline constexpr int kRescaleIntercept = -1024;
// Stored value outside the reconstructed circle (CT number -3024).
inline constexpr std::int16_t kPaddingValue = -2000;

struct VolumeSize {
    int columns = 64;
    int rows = 64;
    int slices = 64;
};

// Reads "CxRxS" (columns x rows x slices); false for anything else or a size below 1.
bool parseVolumeSize(const QString& text, VolumeSize& size);

// Stored values of slice `z` (0 = lowest position), columns x rows, row by row. The
// soft tissue's value changes with z, so every slice can be told from its neighbours.
std::vector<std::int16_t> makeJawSlice(const VolumeSize& size, int z);

// The same slice as Lumivol's loader gives it: CT numbers (the rescale intercept
// applied), the padding and air at -1000. For benchmarks that need the volume in
// memory without writing the series.
std::vector<std::int16_t> makeLoadedJawSlice(const VolumeSize& size, int z);

}  // namespace samplect
