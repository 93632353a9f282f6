#pragma once
// The host volume link: maps the host's header object and its slice objects straight
// into a slice table, read-write, so that values Lumivol changes are changed in the
// host's memory. The views stay mapped while the link lives.

#include "lumivol/host/HostVolumeLayout.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumivol::host {

class SharedMapping;

struct HostVolume {
    HostHeader header;
    // The slice table in store order: entry n - i is the view of object i.
    std::vector<int16_t*> slices;
};

class CHostVolumeLink {
public:
    // Where the link's messages go: the program's standard output unless replaced.
    using MessageSink = std::function<void(const QString&)>;

    explicit CHostVolumeLink(MessageSink sink = {});
    ~CHostVolumeLink();
    CHostVolumeLink(const CHostVolumeLink&) = delete;
    CHostVolumeLink& operator=(const CHostVolumeLink&) = delete;

    // Maps the host's volume. On failure one message names the cause (a missing
    // object or a failed view with the system's code, a header out of range, an object
    // smaller than the header says) and nothing stays mapped.
    bool ReadSharedVolume(HostVolume& volume);

    bool isMapped() const { return !m_mappings.empty(); }

private:
    bool openHeader(HostHeader& header);
    bool headerIsUsable(const HostHeader& header);
    bool mapSlices(const HostHeader& header, std::vector<int16_t*>& slices);
    SharedMapping* openAndMap(int number, size_t bytes);
    void fail(const QString& message);

    MessageSink m_sink;
    std::vector<std::unique_ptr<SharedMapping>> m_mappings;  // entry 0: the header
};

}  // namespace lumivol::host
