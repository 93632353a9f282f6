#include "lumivol/setup/HuOffsetChange.h"

#include "lumivol/slices/SliceVolume.h"

#include <algorithm>

namespace lumivol {

namespace {

constexpr int kLowestCtValue = -32768;
constexpr int kHighestCtValue = kNoDataValue - 1;

}  // namespace

OffsetDifferences AllowedOffsetDifferences(const StoreValues& store)
{
    // The no-data value, the highest any value can be, never lowers `lowest`; it is kept
    // out of `highest` by a select rather than a branch, which the compiler vectorises.
    int lowest = kNoDataValue;
    int highest = kLowestCtValue - 1;
    for (int s = 0; store.slices && s < store.sliceCount; ++s) {
        const std::int16_t* slice = store.slices[s];
        for (std::int64_t k = 0; k < store.valuesPerSlice; ++k) {
            const int v = slice[k];
            lowest = std::min(lowest, v);
            highest = std::max(highest, v == kNoDataValue ? kLowestCtValue - 1 : v);
        }
    }
    if (highest < kLowestCtValue)  // no CT value at all: any difference moves nothing
        return {};
    return {kLowestCtValue - lowest, kHighestCtValue - highest};
}

std::optional<StoreRange> ApplyOffsetDifference(const StoreValues& store, int difference)
{
    if (!store.slices || store.sliceCount <= 0 || store.valuesPerSlice <= 0
        || !AllowedOffsetDifferences(store).Allows(difference))
        return std::nullopt;
    int minimum = kNoDataValue;
    int maximum = kLowestCtValue;
    for (int s = 0; s < store.sliceCount; ++s) {
        std::int16_t* slice = store.slices[s];
        for (std::int64_t k = 0; k < store.valuesPerSlice; ++k) {
            const int v = slice[k] == kNoDataValue ? kNoDataValue : slice[k] + difference;
            slice[k] = std::int16_t(v);
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
    }
    return StoreRange{minimum, maximum};
}

OffsetRange AllowedHuOffsets(int offsetAtOpening, const OffsetDifferences& allowed)
{
    return {std::max(-32768, offsetAtOpening + allowed.lowest), std::min(32767, offsetAtOpening + allowed.highest)};
}

}  // namespace lumivol
