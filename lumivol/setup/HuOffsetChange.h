#pragma once
// A change of the HU calibration offset applied to the loaded volume, without losing a
// value: every CT value moves by the difference between the new and the old offset,
// the no-data value stays as it is, and a difference that would push a CT value out of
// what the store can hold (-32768 to 32766; 32767 is the no-data value) is refused
// whole before anything changes. Every change can so be taken back by the opposite
// one.

#include <cstdint>
#include <optional>

namespace lumivol {

// The slice store's values as the change reads and writes them: `sliceCount` slices of
// `valuesPerSlice` values each.
struct StoreValues {
    std::int16_t* const* slices = nullptr;
    int sliceCount = 0;
    std::int64_t valuesPerSlice = 0;
};

// The differences that the loaded values can take, both ends included.
struct OffsetDifferences {
    int lowest = -65535;
    int highest = 65535;

    bool Allows(int difference) const { return difference >= lowest && difference <= highest; }
};

// The lowest and highest value of the store, the no-data value too: the dataset's range
// as the main window keeps it.
struct StoreRange {
    int minimum = 0;
    int maximum = 0;
};

OffsetDifferences AllowedOffsetDifferences(const StoreValues& store);

// Moves every CT value by `difference` and answers the store's new range; nothing when
// the store holds no slices (no range) or the difference is not allowed (no change).
std::optional<StoreRange> ApplyOffsetDifference(const StoreValues& store, int difference);

// The offsets that the setup window can accept while its offset at opening is applied:
// the allowed differences around it, within the 16-bit range.
struct OffsetRange {
    int lowest = 0;
    int highest = 0;
};
OffsetRange AllowedHuOffsets(int offsetAtOpening, const OffsetDifferences& allowed);

}  // namespace lumivol
