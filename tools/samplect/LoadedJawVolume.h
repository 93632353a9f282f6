#pragma once
// The sample jaw held in memory as Lumivol's loader holds it (makeLoadedJawSlice for
// every slice), with the table of slice pointers that the projections, the removal
// tool and the host link take: for benchmarks that need the volume without writing
// the series. A copy points its table at its own slices.

#include "tools/samplect/JawPhantom.h"

#include <cstdint>
#include <vector>

namespace samplect {

class LoadedJawVolume {
public:
    explicit LoadedJawVolume(const VolumeSize& size);
    LoadedJawVolume(const LoadedJawVolume& other);
    LoadedJawVolume& operator=(const LoadedJawVolume& other);

    // The slice table for readers.
    std::vector<const std::int16_t*> constTable() const { return {table.begin(), table.end()}; }

    VolumeSize size;
    std::vector<std::vector<std::int16_t>> slices;  // slice 0 lowest
    std::vector<std::int16_t*> table;               // one pointer per slice, into `slices`

private:
    void pointTable();
};

}  // namespace samplect
