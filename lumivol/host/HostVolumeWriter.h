#pragma once
// The host's side of the link, for the test host and the tests: creates the header
// object and one object per slice, fills them, and removes them again when destroyed.

#include "lumivol/host/HostVolumeLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumivol::host {

class SharedMapping;

class HostVolumeWriter {
public:
    HostVolumeWriter();
    ~HostVolumeWriter();
    HostVolumeWriter(const HostVolumeWriter&) = delete;
    HostVolumeWriter& operator=(const HostVolumeWriter&) = delete;

    // `slices` in store order (slice 0 first), each columns x rows values. The header
    // takes the geometry from `header` as given (tests pass broken ones on purpose);
    // `objectCount` slice objects are created, `sliceBytes` bytes each (0: the size the
    // header names). False when an object cannot be created.
    bool publish(const HostHeader& header, const std::vector<const int16_t*>& slices, int objectCount,
                 size_t sliceBytes = 0);

    // The host's view of store slice `index` (object n - index).
    int16_t* slice(int index) const;
    void remove();

private:
    std::vector<std::unique_ptr<SharedMapping>> m_objects;  // entry 0: the header
    int m_published = -1;
};

}  // namespace lumivol::host
